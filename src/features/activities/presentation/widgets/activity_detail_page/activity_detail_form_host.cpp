#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_host.h"

#include "app/shell/tabs/app_tab.h"
#include "core/async/detached.h"
#include "core/clock/clock.h"
#include "core/tags/bloc/tags_bloc.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/entities/activity_template.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/bloc/activity_detail_form_cubit.h"
#include "features/activities/presentation/bloc/activity_templates_bloc.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_date_sheets.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_breakpoints.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_dialogs.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_fields.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_content.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_icons.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_pickers.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_row.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_link_picker.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_links.h"
#include "features/activities/presentation/widgets/activity_detail_page/date_time_text.h"
#include "features/activities/presentation/widgets/activity_detail_page/recurrence_rules_view.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/widgets/knowledge_preview_cache.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/utils/icon_names.h"
#include "shared/utils/validators.h"
#include "shared/widgets/icon_menu_sheet.h"
#include "shared/widgets/month_calendar.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/pickers/link_picker.h"
#include "shared/widgets/pickers/link_picker_scaffold.h"
#include "shared/widgets/pickers/tag_picker.h"
#include "shared/widgets/save_failure_plate.h"
#include "shared/widgets/snackbar_utils.h"

#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const Logger &formLogger() {
    static const Logger logger(QStringLiteral("ActivityDetailFormHost"));
    return logger;
}

// The close button of the floating row: a circle with a cross.
class CloseCircle final : public KitWidget {
public:
    CloseCircle(double size, std::function<void()> onTap, QWidget *parent)
        : KitWidget(parent), m_size(size), m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("closeButton"));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(ipx(size), ipx(size));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(hasFocus() ? theme().primary : colors().separator(), hasFocus() ? px(1.5) : 1));
        painter.setBrush(colors().popupSurface());
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        IconFonts::paint(painter, rect(), ActivityDetailIcons::kClose, colors().textPrimary,
                         px(m_size * 0.5));
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
    }
    void keyPressEvent(QKeyEvent *event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
             event->key() == Qt::Key_Space) &&
            m_onTap)
            return m_onTap();
        KitWidget::keyPressEvent(event);
    }

private:
    double m_size;
    std::function<void()> m_onTap;
};

// "Done": bold text on a fully rounded pill in the accent.
class DonePill final : public QPushButton {
public:
    DonePill(const QString &text, double height, QWidget *parent)
        : QPushButton(text, parent), m_height(height) {
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        const double s = UiScope::scaleFor(this);
        const QFontMetricsF metrics(font());
        return QSize(int(metrics.horizontalAdvance(text()) + 40 * s), int(m_height * s));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppTheme &theme = UiScope::themeFor(this);
        QColor fill = theme.primary;
        if (isDown()) fill = fill.darker(115);
        painter.setPen(hasFocus() ? QPen(theme.colors.textPrimary, 2) : Qt::NoPen);
        painter.setBrush(fill);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.setPen(theme.onPrimary);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    double m_height;
};

// The band behind the floating buttons: the page colour, fading out at its lower edge, so the
// form scrolls away beneath the buttons instead of through them.
class FloatingBand final : public KitWidget {
public:
    explicit FloatingBand(QWidget *parent) : KitWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        QColor solid = colors().background;
        solid.setAlphaF(0.92);
        QColor clear = solid;
        clear.setAlphaF(0);
        QLinearGradient fade(0, 0, 0, height());
        fade.setColorAt(0, solid);
        fade.setColorAt(0.75, solid);
        fade.setColorAt(1, clear);
        painter.fillRect(rect(), fade);
    }
};

const QList<Activity> &activitiesOf(const ActivitiesBloc &bloc) {
    return loadedActivities(bloc.state());
}

bool activitiesLoaded(const ActivitiesBloc &bloc) {
    return std::holds_alternative<ActivitiesLoaded>(bloc.state());
}

QList<KnowledgeItem> pagesOf(const KnowledgeBloc &bloc) {
    if (const auto *loaded = std::get_if<KnowledgeLoaded>(&bloc.state())) return loaded->items;
    return {};
}

// The prompts answer none once the view they would show over has gone.
QCoro::Task<std::optional<ActivitySeriesEditChoice>> askSeries(QPointer<QWidget> context) {
    if (!context) co_return std::nullopt;
    auto asking = ActivityDetailDialogs::showSeriesEditDialog(context);
    const auto answer = co_await asking;
    co_return answer;
}

QCoro::Task<std::optional<ActivityRecurringDeleteChoice>> askRecurringDelete(QPointer<QWidget> context) {
    if (!context) co_return std::nullopt;
    auto asking = ActivityDetailDialogs::showDeleteRecurringActivityDialog(context);
    const auto answer = co_await asking;
    co_return answer;
}

QCoro::Task<std::optional<bool>> askSimpleDelete(QPointer<QWidget> context) {
    if (!context) co_return std::nullopt;
    auto asking = ActivityDetailDialogs::showDeleteSimpleActivityDialog(context);
    const auto answer = co_await asking;
    co_return answer;
}

} // namespace

ActivityDetailFormHost::ActivityDetailFormHost(ActivityDetailDependencies dependencies, Inputs inputs,
                                               Frame frame, QWidget *parent)
    : KitWidget(parent), m_deps(std::move(dependencies)), m_inputs(std::move(inputs)),
      m_frame(std::move(frame)) {
    setObjectName(QStringLiteral("ActivityDetailFormHost"));
    if (m_frame.locale) setLocale(*m_frame.locale);
    m_cubit =
        std::make_shared<ActivityDetailFormCubit>(m_deps.activities, m_deps.clock, m_inputs.initialDueDate,
                                                  m_inputs.initialType, m_inputs.activity, m_inputs.seed);
    const bool desktop = m_frame.desktop;
    m_title = new ActivityTitleField(desktop, this);
    m_description = new ActivityDescriptionField(desktop, this);
    initializeTexts();

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("formScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // Stops hard on the desktop and bounces elsewhere.
    SmoothScrollBehavior::install(m_scroll, !desktop);
    m_column = new QWidget(this);
    m_column->setAutoFillBackground(false);
    auto *outer = new QHBoxLayout(m_column);
    const QMarginsF padding = getActivityDetailPadding(desktop);
    outer->setContentsMargins(ipx(padding.left()), ipx(padding.top()), ipx(padding.right()),
                              ipx(padding.bottom()));
    m_content = new ActivityDetailFormContent(*this, m_title, m_description, desktop, m_column);
    if (desktop) m_content->setMaximumWidth(ipx(680));
    outer->addWidget(m_content, 1, Qt::AlignTop | Qt::AlignHCenter);
    m_scroll->setWidget(m_column);
    // The frame paints the background (or lets the dialog's panel show through), not the scroll area.
    m_column->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);

    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    m_doneButton = new DonePill(texts.done, desktop ? 36 : 44, this);
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
    m_doneButton->setFont(fontFor(theme().text.bodyLarge.withWeight(700)));
    connect(m_doneButton, &QPushButton::clicked, this, &ActivityDetailFormHost::done);
    m_band = new FloatingBand(this);
    m_closeButton = new CloseCircle(
        desktop ? 36 : 44, [this] { closeWithoutSaving(); }, this);

    // Keyboard order: the buttons first, then the form top to bottom.
    setTabOrder(m_doneButton, m_closeButton);

    connect(m_cubit.get(), &StateHolder::stateChanged, this, &ActivityDetailFormHost::refresh);
    connect(&m_deps.activities, &StateHolder::stateChanged, this, &ActivityDetailFormHost::refresh);
    connect(&m_deps.tags, &StateHolder::stateChanged, this, &ActivityDetailFormHost::refresh);
    connect(&m_deps.knowledge, &StateHolder::stateChanged, this, &ActivityDetailFormHost::refresh);
    connect(m_title->editor(), &QLineEdit::textChanged, this, &ActivityDetailFormHost::updateTabTitle);
    refresh();
    updateTabTitle();
    // A new activity in the dialog starts with its title, so typing goes there at once; while the
    // dialog still opens, the title is remembered and takes the keyboard when it shows.
    if (desktop && !m_inputs.activity) {
        QPointer<QLineEdit> title(m_title->editor());
        QTimer::singleShot(0, this, [title] {
            if (title) title->setFocus(Qt::OtherFocusReason);
        });
    }
}

ActivityDetailFormHost::~ActivityDetailFormHost() {
    m_lifetime.end();
    clearTabTitle();
    // Gone with its window or its tab rather than dismissed: the dialog keeps what it holds all
    // the same. No prompt can be shown any more, so a change that would ask is not made.
    if (m_frame.autoSaveOnClose && !m_closing && !m_saving)
        startDetached(runAutoSave(m_cubit, m_title->text(), m_description->text()), formLogger());
}

void ActivityDetailFormHost::initializeTexts() {
    const ActivityDetailFormState &state = m_cubit->state();
    if (m_inputs.activity) {
        QString title = m_inputs.activity->title();
        QString description = m_inputs.activity->description();
        if (const auto *loaded = std::get_if<ActivitiesLoaded>(&m_deps.activities.state())) {
            const QDate day = m_cubit->getOccurrenceDate().date();
            if (const ActivityException *exception =
                    ActivityExceptionList::findForActivity(loaded->exceptions, *m_inputs.activity, day)) {
                if (exception->overrideTitle()) title = *exception->overrideTitle();
                if (exception->overrideDescription()) description = *exception->overrideDescription();
            }
        }
        m_title->setText(title);
        m_description->setText(description);
    } else if (m_inputs.seed) {
        m_title->setText(m_inputs.seed->title());
        m_description->setText(m_inputs.seed->description());
    }
    m_intervalText = QString::number(state.repeatInterval);
    m_countText = state.repeatCount ? QString::number(*state.repeatCount) : QStringLiteral("10");
}

void ActivityDetailFormHost::refresh() {
    ActivityDetailFormContent::Values values;
    values.state = m_cubit->state();
    values.editing = m_inputs.activity.has_value();
    values.editedId = m_inputs.activity ? m_inputs.activity->id() : QString();
    values.intervalText = m_intervalText;
    values.countText = m_countText;
    values.tags = m_deps.tags.state().tags();
    values.pages = pagesOf(m_deps.knowledge);
    values.activities = activitiesOf(m_deps.activities);
    m_content->setValues(std::move(values));
}

QString ActivityDetailFormHost::tabTitle() const {
    const QString trimmed = m_title->text().trimmed();
    return trimmed.isEmpty() ? ActivityDetailTexts::forLocale(locale().name()).newActivity : trimmed;
}

void ActivityDetailFormHost::updateTabTitle() {
    if (m_frame.tab && !m_closing) m_frame.tab->setTitle(tabTitle());
}

void ActivityDetailFormHost::clearTabTitle() {
    if (m_frame.tab) m_frame.tab->setTitle(std::nullopt);
}

void ActivityDetailFormHost::resizeEvent(QResizeEvent *) {
    m_scroll->setGeometry(rect());
    placeButtons();
}

void ActivityDetailFormHost::placeButtons() {
    const QMarginsF padding = getActivityDetailPadding(m_frame.desktop);
    const int top = ipx(m_frame.desktop ? 20 : 16);
    const int side = ipx(padding.left());
    m_doneButton->adjustSize();
    m_doneButton->move(side, top);
    m_closeButton->move(width() - side - m_closeButton->width(), top);
    m_band->setGeometry(0, 0, width() - m_scroll->verticalScrollBar()->sizeHint().width(),
                        top + std::max(m_doneButton->height(), m_closeButton->height()) + ipx(14));
    m_band->raise();
    m_doneButton->raise();
    m_closeButton->raise();
    if (m_failurePlate && !m_failurePlate->isHidden()) {
        const int plateWidth = std::max(0, width() - 2 * side);
        m_failurePlate->setGeometry(side, m_band->geometry().bottom() + 1, plateWidth,
                                    m_failurePlate->heightForWidth(plateWidth));
        m_failurePlate->raise();
    }
}

void ActivityDetailFormHost::paintEvent(QPaintEvent *) {
    if (m_frame.desktop) return;
    QPainter painter(this);
    painter.fillRect(rect(), colors().background);
}

QWidget *ActivityDetailFormHost::pickerContext() const {
    return m_frame.pickerContext ? m_frame.pickerContext.data() : const_cast<ActivityDetailFormHost *>(this);
}

void ActivityDetailFormHost::pop() {
    m_closing = true;
    clearTabTitle();
    if (m_frame.pop) {
        auto close = m_frame.pop;
        close();
    }
}

bool ActivityDetailFormHost::validateTexts() {
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    const QString title = m_title->text().trimmed();
    bool valid = true;
    if (title.isEmpty()) {
        m_title->setError(texts.enterTitle);
        valid = false;
    } else if (Validators::validateTitle(title)) {
        m_title->setError(texts.titleTooLong);
        valid = false;
    }
    if (Validators::validateDescription(m_description->text().trimmed())) {
        m_description->setError(texts.descriptionTooLong);
        valid = false;
    }
    return valid;
}

void ActivityDetailFormHost::done() {
    if (m_closing || m_saving || !validateTexts()) return;
    m_saving = true;
    startDetached(runDone(this, m_cubit, m_title->text(), m_description->text()), formLogger());
}

QCoro::Task<> ActivityDetailFormHost::runDone(QPointer<ActivityDetailFormHost> self,
                                              std::shared_ptr<ActivityDetailFormCubit> cubit, QString title,
                                              QString description) {
    QPointer<QWidget> context(self ? self->pickerContext() : nullptr);
    auto saving = cubit->trySaveActivity([context] { return askSeries(context); }, std::move(title),
                                         std::move(description));
    const ActivityDetailSaveResult result = co_await saving;
    if (!self) co_return;
    self->m_saving = false;
    if (const auto *failed = std::get_if<SaveValidationFailed>(&result)) {
        SnackbarUtils::showError(self->pickerContext(), failed->message);
        co_return;
    }
    self->afterSave(result);
}

void ActivityDetailFormHost::afterSave(const ActivityDetailSaveResult &result) {
    if (const auto *failed = std::get_if<SaveFailed>(&result)) {
        showSaveFailure(failed->failure);
        return;
    }
    if (std::holds_alternative<SaveSucceeded>(result)) pop();
}

void ActivityDetailFormHost::showSaveFailure(const Failure &failure) {
    if (!m_failurePlate) m_failurePlate = new SaveFailurePlate(this);
    const auto texts = l10n();
    m_failurePlate->setMessage(
        texts->activitySaveFailed(SaveFailurePlate::reasonOf(failure, *texts, failure.message())));
    m_failurePlate->show();
    placeButtons();
}

void ActivityDetailFormHost::closeWithoutSaving() {
    if (m_closing) return;
    pop();
}

bool ActivityDetailFormHost::requestDismiss() {
    if (m_closing) return true;
    // A save on its way closes the form itself once stored.
    if (m_saving) return false;
    const QString title = m_title->text().trimmed();
    // An empty title closes without storing; a title the checks refuse keeps the form open.
    if (m_frame.autoSaveOnClose && !title.isEmpty() && !validateTexts()) return false;
    if (!m_frame.autoSaveOnClose || title.isEmpty()) {
        m_closing = true;
        clearTabTitle();
        return true;
    }
    // The save holds the cubit, so it outlives the form if the form goes another way meanwhile;
    // its series prompt shows on the window's overlay host.
    m_saving = true;
    QPointer<QWidget> overlay = OverlayHost::of(pickerContext());
    startDetached(runDismissSave(this, overlay, m_cubit, m_title->text(), m_description->text()),
                  formLogger());
    return false;
}

QCoro::Task<> ActivityDetailFormHost::runDismissSave(QPointer<ActivityDetailFormHost> self,
                                                     QPointer<QWidget> overlay,
                                                     std::shared_ptr<ActivityDetailFormCubit> cubit,
                                                     QString title, QString description) {
    auto saving =
        cubit->autoSave([overlay] { return askSeries(overlay); }, std::move(title), std::move(description));
    const std::optional<ActivityDetailSaveResult> result = co_await saving;
    if (!self) co_return;
    self->m_saving = false;
    // A refusal keeps the form; anything else (stored, a dismissed prompt, nothing to store)
    // closes it as the dismissal asked.
    if (result && std::holds_alternative<SaveFailed>(*result)) {
        self->afterSave(*result);
        co_return;
    }
    self->pop();
}

QCoro::Task<> ActivityDetailFormHost::runAutoSave(std::shared_ptr<ActivityDetailFormCubit> cubit,
                                                  QString title, QString description) {
    auto saving = cubit->autoSave(
        []() -> QCoro::Task<std::optional<ActivitySeriesEditChoice>> { co_return std::nullopt; },
        std::move(title), std::move(description));
    const std::optional<ActivityDetailSaveResult> result = co_await saving;
    if (!result) co_return;
    if (const auto *failed = std::get_if<SaveFailed>(&*result)) {
        formLogger().warning(u"The activity form closed with its window; its save failed:",
                             failed->failure.message());
    } else if (std::holds_alternative<SaveCancelled>(*result)) {
        formLogger().warning(
            u"The activity form closed with its window; a change that needs the series prompt was not saved");
    }
}

std::optional<QPointF> ActivityDetailFormHost::takePress() {
    auto press = m_press;
    m_press.reset();
    return press;
}

void ActivityDetailFormHost::rememberPress(QPointF globalPosition) {
    m_press = globalPosition;
}

void ActivityDetailFormHost::clearDateTime() {
    m_cubit->clearDateTime();
}

namespace {

template <typename T, typename Apply>
auto sheetResult(QPointer<ActivityDetailFormHost> self, Apply apply) {
    return [self, apply](std::optional<PickerResult<T>> result) {
        if (!self || !result) return;
        apply(result->cleared ? std::optional<T>() : result->value);
    };
}

} // namespace

void ActivityDetailFormHost::selectDate() {
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    QPointer<ActivityDetailFormHost> self(this);
    auto cubit = m_cubit;
    ActivityDateSheets::showActivityDateSheet(
        pickerContext(),
        {.title = texts.startDate,
         .initialDate = m_cubit->state().selectedDueDate,
         .firstDate = std::nullopt,
         .showToday = true,
         .onChanged =
             [self, cubit](QDate day) {
                 if (self) cubit->selectDueDate(day);
             },
         .today = m_deps.clock.now().date()},
        sheetResult<QDate>(self, [cubit](std::optional<QDate> day) { cubit->selectDueDate(day); }));
}

void ActivityDetailFormHost::selectEndDate() {
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    QPointer<ActivityDetailFormHost> self(this);
    auto cubit = m_cubit;
    ActivityDateSheets::showActivityDateSheet(
        pickerContext(),
        {.title = texts.endDate,
         .initialDate = m_cubit->state().selectedEndDate,
         .firstDate = m_cubit->state().selectedDueDate,
         .showToday = false,
         .onChanged =
             [self, cubit](QDate day) {
                 if (self) cubit->selectEndDate(day);
             },
         .today = m_deps.clock.now().date()},
        sheetResult<QDate>(self, [cubit](std::optional<QDate> day) { cubit->selectEndDate(day); }));
}

void ActivityDetailFormHost::showTimeSheet(const QString &title, std::optional<QTime> initial,
                                           void (ActivityDetailFormCubit::*select)(std::optional<QTime>)) {
    QPointer<ActivityDetailFormHost> self(this);
    auto cubit = m_cubit;
    ActivityDateSheets::showActivityTimeSheet(
        pickerContext(),
        {.title = title,
         .initialTime = initial,
         .onChanged =
             [self, cubit, select](QTime time) {
                 if (self) ((*cubit).*select)(time);
             }},
        sheetResult<QTime>(self, [cubit, select](std::optional<QTime> time) { ((*cubit).*select)(time); }));
}

void ActivityDetailFormHost::selectTime() {
    showTimeSheet(ActivityDetailTexts::forLocale(locale().name()).startTime, m_cubit->state().selectedDueTime,
                  &ActivityDetailFormCubit::selectDueTime);
}

void ActivityDetailFormHost::selectEndTime() {
    showTimeSheet(ActivityDetailTexts::forLocale(locale().name()).endTime, m_cubit->state().selectedEndTime,
                  &ActivityDetailFormCubit::selectEndTime);
}

void ActivityDetailFormHost::openTypePicker() {
    QPointer<ActivityDetailFormHost> self(this);
    ActivityDetailPickers::showActivityTypePicker(pickerContext(), takePress(), m_cubit->state().selectedType,
                                                  [self](std::optional<ActivityType> type) {
                                                      if (self && type) self->m_cubit->selectType(*type);
                                                  });
}

void ActivityDetailFormHost::openStatusPicker() {
    QPointer<ActivityDetailFormHost> self(this);
    ActivityDetailPickers::showActivityStatusPicker(pickerContext(), takePress(),
                                                    m_cubit->state().selectedStatus,
                                                    [self](std::optional<ActivityStatus> status) {
                                                        if (self && status)
                                                            self->m_cubit->selectStatus(*status);
                                                    });
}

void ActivityDetailFormHost::openPriorityPicker() {
    QPointer<ActivityDetailFormHost> self(this);
    ActivityDetailPickers::showActivityPriorityPicker(pickerContext(), takePress(),
                                                      m_cubit->state().selectedPriority,
                                                      [self](std::optional<ActivityPriority> priority) {
                                                          if (self && priority)
                                                              self->m_cubit->selectPriority(*priority);
                                                      });
}

void ActivityDetailFormHost::openPeriodicityPicker() {
    QPointer<ActivityDetailFormHost> self(this);
    ActivityDetailPickers::showActivityPeriodicityPicker(
        pickerContext(), takePress(), m_cubit->state().selectedPeriodicity,
        [self](std::optional<ActivityPeriodicity> periodicity) {
            if (!self || !periodicity) return;
            if (*periodicity == ActivityPeriodicity::none) self->m_intervalText = QStringLiteral("1");
            self->m_cubit->selectPeriodicity(*periodicity);
            self->refresh();
        });
}

void ActivityDetailFormHost::openNotificationPicker() {
    QPointer<ActivityDetailFormHost> self(this);
    ActivityDetailPickers::showActivityNotificationPicker(
        pickerContext(), takePress(), m_cubit->state().notificationMinutesBefore,
        [self](std::optional<PickerResult<int>> result) {
            if (!self || !result) return;
            if (result->cleared)
                self->m_cubit->setNotificationMinutes(std::nullopt);
            else if (result->value)
                self->m_cubit->setNotificationMinutes(*result->value);
        });
}

void ActivityDetailFormHost::stepInterval(int delta) {
    const int next = RecurrenceRulesView::stepInterval(m_cubit->state().repeatInterval, delta);
    m_intervalText = QString::number(next);
    m_cubit->setRepeatInterval(next);
    refresh();
}

void ActivityDetailFormHost::stepCount(int delta) {
    const int next = RecurrenceRulesView::stepCount(m_cubit->state().repeatCount, delta);
    m_countText = QString::number(next);
    m_cubit->setRepeatCount(next);
    refresh();
}

void ActivityDetailFormHost::changeEndMode(int mode) {
    const auto endMode = static_cast<ActivityDetailEndMode>(mode);
    m_cubit->setEndMode(endMode);
    if (endMode == ActivityDetailEndMode::afterCount && m_cubit->state().repeatCount)
        m_countText = QString::number(*m_cubit->state().repeatCount);
    refresh();
}

void ActivityDetailFormHost::editIntervalText(const QString &text) {
    m_intervalText = text;
}

void ActivityDetailFormHost::editCountText(const QString &text) {
    m_countText = text;
}

void ActivityDetailFormHost::pickRepeatEndDate() {
    const QDate today = m_deps.clock.now().date();
    const QDate first = m_cubit->state().selectedDueDate.value_or(today);
    // A start later in 2100 moves the last day with it rather than leaving an empty range.
    const QDate last = std::max(QDate(2100, 1, 1), first);
    const QDate initial = std::clamp(m_cubit->state().repeatEndDate.value_or(today.addDays(30)), first, last);
    MonthCalendar::Options options;
    options.firstDate = first;
    options.now = m_deps.clock.now();
    auto *calendar = new MonthCalendar(initial, options);
    calendar->setObjectName(QStringLiteral("repeatEndCalendar"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("RepeatEndDateDialog"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(calendar);
    QPointer<ActivityDetailFormHost> self(this);
    FadeScaleDialog *dialog = NavigatorTransitions::showFadeScaleDialog(
        pickerContext(), content, [self](std::optional<QVariant> value) {
            if (self && value) self->m_cubit->setRepeatEndDate(value->toDate());
        });
    connect(calendar, &MonthCalendar::daySelected, dialog, [dialog, last](QDate day) {
        if (day <= last) dialog->close(day);
    });
}

void ActivityDetailFormHost::pickIcon() {
    QPointer<ActivityDetailFormHost> self(this);
    IconPicker::showIconMenuSheet(pickerContext(), m_cubit->state().selectedIcon,
                                  [self](std::optional<AppIcon> icon) {
                                      if (self && icon) self->m_cubit->selectIcon(*icon);
                                  });
}

void ActivityDetailFormHost::openTagPicker() {
    QPointer<ActivityDetailFormHost> self(this);
    const QStringList ids = m_cubit->state().selectedTagIds;
    TagPicker::showTagPicker(pickerContext(), m_deps.tags, QSet<QString>(ids.cbegin(), ids.cend()),
                             [self, ids](QSet<QString> chosen) {
                                 if (!self) return;
                                 // The form's order first, new ones after it.
                                 QStringList next;
                                 for (const QString &id : ids)
                                     if (chosen.contains(id)) next.append(id);
                                 for (const QString &id : std::as_const(chosen))
                                     if (!next.contains(id)) next.append(id);
                                 self->m_cubit->setSelectedTagIds(next);
                             });
}

void ActivityDetailFormHost::openKnowledgePicker() {
    if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    LinkPicker::MultiSelect picker;
    picker.title = texts.knowledgeEntries;
    picker.searchHint = texts.knowledgeSearchHint;
    picker.noResultsText = texts.knowledgeNoMatch;
    picker.emptyText = texts.knowledgeEmpty;
    picker.emptyIcon = ActivityDetailIcons::kBook;
    // Previews take far longer than a frame for large pages: the rows in view ask the shared
    // cache, which makes them on a worker, and show them as they come.
    auto pages = std::make_shared<QHash<QString, KnowledgeItem>>();
    for (const KnowledgeItem &page : pagesOf(m_deps.knowledge)) {
        pages->insert(page.id(), page);
        picker.entries.append({IconNames::iconFromName(page.iconName()).value_or(AppIcons::kSchool),
                               colors().accentBlue, page.id(), page.title(), QString()});
    }
    picker.subtitleOf = [pages](const LinkPicker::Entry &entry) {
        const auto page = pages->constFind(entry.id);
        if (page == pages->cend()) return QString();
        return KnowledgePreviewCache::instance().preview(*page).value_or(QString());
    };
    const QStringList ids = m_cubit->state().selectedKnowledgeItemIds;
    picker.selectedIds = QSet<QString>(ids.cbegin(), ids.cend());
    QPointer<ActivityDetailFormHost> self(this);
    LinkPickerScaffold *shown = LinkPicker::showLinkMultiSelectPicker(
        pickerContext(), std::move(picker), [self, ids](QSet<QString> chosen) {
            if (!self) return;
            QStringList next;
            for (const QString &id : ids)
                if (chosen.contains(id)) next.append(id);
            for (const QString &id : std::as_const(chosen))
                if (!next.contains(id)) next.append(id);
            self->m_cubit->setSelectedKnowledgeItemIds(next);
        });
    if (shown)
        connect(&KnowledgePreviewCache::instance(), &KnowledgePreviewCache::previewReady, shown,
                [shown] { shown->rowsChanged(); });
}

void ActivityDetailFormHost::openKnowledgeItem(const QString &id) {
    for (const KnowledgeItem &page : pagesOf(m_deps.knowledge)) {
        if (page.id() != id) continue;
        if (m_deps.openKnowledgeItem) m_deps.openKnowledgeItem(pickerContext(), page);
        return;
    }
}

void ActivityDetailFormHost::openActivityLinkPicker() {
    if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
    const QString editedId = m_inputs.activity ? m_inputs.activity->id() : QString();
    const QList<Activity> offered =
        ActivityLinks::candidates(activitiesOf(m_deps.activities), editedId, m_inputs.initialDueDate);
    QPointer<ActivityDetailFormHost> self(this);
    ActivityLinkPicker::showActivityLinkPickerSheet(
        pickerContext(), offered, m_cubit->state().parentActivityId, m_cubit->state().relatedActivityIds,
        {.makeChild =
             [self](const Activity &chosen) {
                 if (self) self->makeChild(chosen);
             },
         .makeParent =
             [self](const Activity &chosen) {
                 if (self) self->makeParent(chosen);
             },
         .addRelated =
             [self](const Activity &chosen) {
                 if (self) self->m_cubit->addRelatedActivity(chosen.id());
             }});
}

void ActivityDetailFormHost::showLoopError() {
    SnackbarUtils::showError(pickerContext(), ActivityDetailTexts::forLocale(locale().name()).loopRefused);
}

void ActivityDetailFormHost::makeParent(const Activity &chosen) {
    if (m_inputs.activity && activitiesLoaded(m_deps.activities) &&
        ActivityLinks::wouldCreateCycle(
            activitiesOf(m_deps.activities), m_inputs.activity->id(), chosen.id(),
            ActivityLinks::PendingParent{m_inputs.activity->id(), m_cubit->state().parentActivityId})) {
        showLoopError();
        return;
    }
    m_cubit->setParentActivity(chosen.id());
}

void ActivityDetailFormHost::makeChild(const Activity &chosen) {
    if (!m_inputs.activity || !activitiesLoaded(m_deps.activities)) return;
    const QList<Activity> &all = activitiesOf(m_deps.activities);
    const auto found =
        std::find_if(all.cbegin(), all.cend(), [&](const Activity &a) { return a.id() == chosen.id(); });
    if (found == all.cend()) return;
    const QString editedId = m_inputs.activity->id();
    // The form's pending parent counts: its chain may not become our child either.
    if (ActivityLinks::wouldCreateCycle(
            all, found->id(), editedId,
            ActivityLinks::PendingParent{editedId, m_cubit->state().parentActivityId})) {
        showLoopError();
        return;
    }
    m_deps.activities.add(UpdateActivityEvent{
        found->copyWith({.tagIds = ActivityLinks::tagUnion(found->tagIds(), m_cubit->state().selectedTagIds),
                         .updatedAt = m_deps.clock.now(),
                         .parentActivityId = editedId})});
}

void ActivityDetailFormHost::removeChildActivity(const QString &id) {
    if (!activitiesLoaded(m_deps.activities)) return;
    for (const Activity &activity : activitiesOf(m_deps.activities)) {
        if (activity.id() != id) continue;
        m_deps.activities.add(UpdateActivityEvent{
            activity.copyWith({.updatedAt = m_deps.clock.now(), .resetParentActivityId = true})});
        return;
    }
}

void ActivityDetailFormHost::saveAsTemplate() {
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    if (m_title->text().trimmed().isEmpty()) {
        SnackbarUtils::showError(pickerContext(), texts.pleaseEnterTitle);
        return;
    }
    if (!validateTexts()) return;
    const Activity current = m_cubit->buildCurrentActivity(m_title->text(), m_description->text());
    m_deps.templates.add(ActivityTemplateAdded{ActivityTemplate::fromActivity(current, m_deps.clock.now())});
    SnackbarUtils::showSuccess(pickerContext(), texts.savedAsTemplate);
}

void ActivityDetailFormHost::deleteActivity() {
    startDetached(runDelete(this, m_cubit), formLogger());
}

QCoro::Task<> ActivityDetailFormHost::runDelete(QPointer<ActivityDetailFormHost> self,
                                                std::shared_ptr<ActivityDetailFormCubit> cubit) {
    QPointer<QWidget> context(self ? self->pickerContext() : nullptr);
    auto deleting = cubit->tryDeleteActivity([context] { return askRecurringDelete(context); },
                                             [context] { return askSimpleDelete(context); });
    const bool deleted = co_await deleting;
    if (deleted && self) self->pop();
}

QString ActivityDetailFormHost::formatTime(QTime time) const {
    return DateTimeText::formatTimeOfDay(m_deps.settings, locale().name(), time);
}
