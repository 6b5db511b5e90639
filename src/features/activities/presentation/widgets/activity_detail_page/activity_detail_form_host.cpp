/*
 * Builds the activity form as a scroll area with a band and two buttons floating over it, and
 * carries its input through to a save, a discard or a delete. Typed title and description live in
 * the fields and the remaining choices in a shared cubit; a change in the cubit or in one of the
 * app's state holders leads to refresh(), which hands the content a whole new set of values. Saves
 * and deletes run as detached coroutines that hold the cubit and only a weak pointer to the host,
 * so they can finish after it has gone. Two flags steer the endings: m_saving keeps a second save
 * from starting, and m_closing marks that an ending has been chosen, so the destructor stores
 * nothing more.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_host.h"

#include "app/shell/tabs/app_tab.h"
#include "core/async/detached.h"
#include "core/clock/clock.h"
#include "core/tags/bloc/tags_bloc.h"
#include "features/activities/domain/entities/activity_template.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/bloc/activity_detail_form_cubit.h"
#include "features/activities/presentation/bloc/activity_templates_bloc.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_breakpoints.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_dialogs.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_fields.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_content.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_icons.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"
#include "features/activities/presentation/widgets/activity_detail_page/date_time_text.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "shared/utils/validators.h"
#include "shared/widgets/covered_bottom.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/reading_order_focus.h"
#include "shared/widgets/save_failure_plate.h"
#include "shared/widgets/snackbar_utils.h"
#include "shared/widgets/window_close_guard.h"

#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <utility>

namespace {

// Built on first use and kept for the whole run, so a detached save that outlasts the form can
// still log through it.
const Logger &formLogger() {
    static const Logger logger(QStringLiteral("ActivityDetailFormHost"));
    return logger;
}

// The close button of the floating row: a circle with a cross.
class CloseCircle final : public KitWidget {
public:
    // The size is kept as given and converted with ipx or px at each use; the cross takes half of
    // it, so a 36 circle draws an 18 glyph.
    CloseCircle(double size, std::function<void()> onTap, QWidget *parent)
        : KitWidget(parent), m_size(size), m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("closeButton"));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(ipx(size), ipx(size));
    }
    void setSize(double size) {
        m_size = size;
        setFixedSize(ipx(size), ipx(size));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The outline is drawn centred on the ellipse's edge; the inset of 1 below leaves room for
        // its outer half, which the widget's rectangle would otherwise cut off.
        painter.setPen(QPen(hasFocus() ? theme().primary : colors().separator(), hasFocus() ? px(1.5) : 1));
        painter.setBrush(colors().popupSurface());
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        IconFonts::paint(painter, rect(), ActivityDetailIcons::kClose, colors().textPrimary,
                         px(m_size * 0.5));
    }
    // Each press sets the flag afresh, so pressing the right button while the left is held cancels
    // the click. Accepting the event keeps the press here instead of passing it to the parent.
    void mousePressEvent(QMouseEvent *event) override {
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }
    // Only a left click that went down here closes: a right click or a press carried in from
    // elsewhere would throw the form's input away.
    void mouseReleaseEvent(QMouseEvent *event) override {
        // The exchange comes first in the condition, so the flag is cleared on every release,
        // whichever button it was and wherever it happened. Dragging off the circle before letting
        // go therefore cancels.
        const bool clicked = std::exchange(m_pressed, false) && event->button() == Qt::LeftButton &&
                             rect().contains(event->position().toPoint());
        // The tap can close the form and this button with it, so it stays the last thing the
        // handler does.
        if (clicked && m_onTap) m_onTap();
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
    bool m_pressed = false;
};

// "Done": bold text on a fully rounded pill in the accent.
class DonePill final : public QPushButton {
public:
    DonePill(const QString &text, double height, QWidget *parent)
        : QPushButton(text, parent), m_height(height) {
        setCursor(Qt::PointingHandCursor);
        // It paints itself whole; the scope's button rules would hold it at their own height.
        setStyleSheet(QStringLiteral("QPushButton { min-height: 0px; padding: 0px; }"));
    }
    // The pill sits in no layout, so the new height shows only when placeButtons() calls
    // adjustSize(), which reads sizeHint().
    void setHeight(double height) {
        m_height = height;
        updateGeometry();
    }
    QSize sizeHint() const override {
        // The width is the text plus 20 scaled units on each side. At a scale of 1.5 a height of
        // 44 becomes 66 and the side room 60 in total.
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
        // A radius of half the height makes the ends full half circles: a pill 36 high has a box
        // of 34 after the inset and a radius of 17.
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
        // The band lies above the scroll area, so the mouse has to pass through it for the fields
        // scrolled beneath it to stay reachable.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        QColor solid = colors().background;
        solid.setAlphaF(0.92);
        // Copying the page colour and changing only its alpha makes the fade lose opacity without
        // shifting in hue. In a band 100 high the colour holds down to 75 and is gone at 100.
        QColor clear = solid;
        clear.setAlphaF(0);
        QLinearGradient fade(0, 0, 0, height());
        fade.setColorAt(0, solid);
        fade.setColorAt(0.75, solid);
        fade.setColorAt(1, clear);
        painter.fillRect(rect(), fade);
    }
};

// The prompts answer none once the view they would show over has gone.
QCoro::Task<std::optional<ActivitySeriesEditChoice>> askSeries(QPointer<QWidget> context) {
    // A save may reach its question long after it started. The weak pointer, held by value in the
    // coroutine, then reads null if the view has gone, and none is answered instead of opening a
    // dialog on a dead widget.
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

// None, when there is no view left to ask on, stays distinct from an answer of false.
QCoro::Task<std::optional<bool>> askSimpleDelete(QPointer<QWidget> context) {
    if (!context) co_return std::nullopt;
    auto asking = ActivityDetailDialogs::showDeleteSimpleActivityDialog(context);
    const auto answer = co_await asking;
    co_return answer;
}

} // namespace

// The order of the steps matters: the cubit exists before initializeTexts() reads its state, the
// two fields before the content that takes them, and both buttons before applyFrameLook() sizes
// them. The first refresh() comes last, once everything it fills is there.
ActivityDetailFormHost::ActivityDetailFormHost(ActivityDetailDependencies dependencies, Inputs inputs,
                                               Frame frame, QWidget *parent)
    : KitWidget(parent), m_deps(std::move(dependencies)), m_inputs(std::move(inputs)),
      m_frame(std::move(frame)) {
    setObjectName(QStringLiteral("ActivityDetailFormHost"));
    // This comes before any text is looked up, because the wording below is chosen by
    // locale().name().
    if (m_frame.locale) startInLocale(this, *m_frame.locale);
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
    SmoothScrollBehavior::install(m_scroll);
    m_column = new QWidget(this);
    m_column->setAutoFillBackground(false);
    auto *outer = new QHBoxLayout(m_column);
    m_content = new ActivityDetailFormContent(*this, m_title, m_description, desktop, m_column);
    outer->addWidget(m_content, 1);
    // setWidget takes ownership of the column and switches its autoFillBackground on, so switching
    // it off before this call is not enough and it is done again below.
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
    applyFrameLook();

    // These four connections share one slot, since refresh() reads every source again whichever of
    // them changed. Qt drops them when the host is destroyed.
    connect(m_cubit.get(), &StateHolder::stateChanged, this, &ActivityDetailFormHost::refresh);
    connect(&m_deps.activities, &StateHolder::stateChanged, this, &ActivityDetailFormHost::refresh);
    connect(&m_deps.tags, &StateHolder::stateChanged, this, &ActivityDetailFormHost::refresh);
    connect(&m_deps.knowledge, &StateHolder::stateChanged, this, &ActivityDetailFormHost::refresh);
    // The typed title is not part of the cubit's state, so the tab has to follow the editor
    // directly.
    connect(m_title->editor(), &QLineEdit::textChanged, this, &ActivityDetailFormHost::updateTabTitle);
    WindowCloseGuard::set(this, [this] { return mayCloseWindow(); });
    refresh();
    updateTabTitle();
    // A new activity in the dialog starts with its title, so typing goes there at once; while the
    // dialog still opens, the title is remembered and takes the keyboard when it shows.
    if (desktop && !m_inputs.activity) {
        QPointer<QLineEdit> title(m_title->editor());
        // With the host as the timer's context the call is dropped if the form goes before the
        // event loop runs it; the weak pointer covers the field itself.
        QTimer::singleShot(0, this, [title] {
            if (title) title->setFocus(Qt::OtherFocusReason);
        });
    }
}

// The fields are child widgets, deleted only after this body has run, so their texts can still be
// read here and are copied into the save. A save already running is left to finish on its own
// share of the cubit, and starting another would store the input twice.
ActivityDetailFormHost::~ActivityDetailFormHost() {
    m_lifetime.end();
    clearTabTitle();
    // Gone with its window or its tab rather than dismissed: the dialog keeps what it holds all
    // the same. No prompt can be shown any more, so a change that would ask is not made.
    if (m_frame.autoSaveOnClose && !m_closing && !m_saving)
        startDetached(runAutoSave(m_cubit, m_title->text(), m_description->text()), formLogger());
    else if (!m_closing && m_failurePlate && !m_failurePlate->isHidden())
        formLogger().warning(u"The activity form closed with its window; its store had refused its input");
}

// An edited activity wins over a seed when both are given, and with neither the fields stay blank.
// A missing repeat count shows as "10" in the text alone; the cubit's repeatCount stays unset.
void ActivityDetailFormHost::initializeTexts() {
    const ActivityDetailFormState &state = m_cubit->state();
    if (m_inputs.activity) {
        m_title->setText(m_cubit->openedTitle());
        m_description->setText(m_cubit->openedDescription());
    } else if (m_inputs.seed) {
        m_title->setText(m_inputs.seed->title());
        m_description->setText(m_inputs.seed->description());
    }
    m_intervalText = QString::number(state.repeatInterval);
    m_countText = state.repeatCount ? QString::number(*state.repeatCount) : QStringLiteral("10");
}

// Builds a complete snapshot each time rather than passing on what changed. The interval and count
// go along as the host's own text, apart from the numbers in the cubit's state, and the pages stay
// empty until the knowledge state is a loaded one.
void ActivityDetailFormHost::refresh() {
    ActivityDetailFormContent::Values values;
    values.state = m_cubit->state();
    values.editing = m_inputs.activity.has_value();
    values.editedId = m_inputs.activity ? m_inputs.activity->id() : QString();
    values.intervalText = m_intervalText;
    values.countText = m_countText;
    values.tags = m_deps.tags.state().tags();
    if (const auto *loaded = std::get_if<KnowledgeLoaded>(&m_deps.knowledge.state()))
        values.pages = loaded->items;
    values.activities = loadedActivities(m_deps.activities.state());
    m_content->setValues(std::move(values));
}

// A title of "  Run " gives "Run"; one of spaces only counts as empty and gives the wording for a
// new activity.
QString ActivityDetailFormHost::tabTitle() const {
    const QString trimmed = m_title->text().trimmed();
    return trimmed.isEmpty() ? ActivityDetailTexts::forLocale(locale().name()).newActivity : trimmed;
}

// Once the form is closing the tab has its own title back, and a late text change must not put the
// form's title there again.
void ActivityDetailFormHost::updateTabTitle() {
    if (m_frame.tab && !m_closing) m_frame.tab->setTitle(tabTitle());
}

void ActivityDetailFormHost::clearTabTitle() {
    if (m_frame.tab) m_frame.tab->setTitle(std::nullopt);
}

// The scroll area fills the whole host and the buttons float over it, so they are placed by hand
// on each resize; the plate's height depends on the width as well.
void ActivityDetailFormHost::resizeEvent(QResizeEvent *) {
    m_scroll->setGeometry(rect());
    placeButtons();
}

// Writes the plain padding into the column's margins, which drops the room placeButtons() adds for
// the failure plate and a covered foot. A call to placeButtons() has to follow; after construction
// the first resize brings it.
void ActivityDetailFormHost::applyFrameLook() {
    const bool desktop = m_frame.desktop;
    // Stops hard on the desktop and bounces elsewhere.
    if (SmoothScrollBehavior *behavior = SmoothScrollBehavior::of(m_scroll)) behavior->setBounces(!desktop);
    // The cast relies on the constructor giving the column a QHBoxLayout, just as the two button
    // casts below rely on the classes created there.
    auto *outer = static_cast<QHBoxLayout *>(m_column->layout());
    const QMarginsF padding = getActivityDetailPadding(desktop);
    outer->setContentsMargins(ipx(padding.left()), ipx(padding.top()), ipx(padding.right()),
                              ipx(padding.bottom()));
    // At most 680 px wide in the dialog, centred; as wide as the page otherwise.
    m_content->setMaximumWidth(desktop ? ipx(680) : QWIDGETSIZE_MAX);
    outer->setAlignment(m_content, desktop ? Qt::AlignTop | Qt::AlignHCenter : Qt::AlignTop);
    static_cast<DonePill *>(m_doneButton)->setHeight(desktop ? 36 : 44);
    static_cast<CloseCircle *>(m_closeButton)->setSize(desktop ? 36 : 44);
}

// Works in three steps: measure where the user is in the old look, switch and lay out the new one,
// then scroll so that the same spot is back in view. Measuring after the switch would give
// positions of the new look instead.
void ActivityDetailFormHost::setDesktop(bool desktop) {
    if (desktop == m_frame.desktop || m_closing) return;
    // Where the user was: the control with the keyboard and how far down the view it stood, or
    // else how far the form was scrolled.
    QWidget *focused = QApplication::focusWidget();
    // Focus on a floating button or in another window says nothing about the place in the form, so
    // the scrolled share is used then.
    if (focused && !m_content->isAncestorOf(focused)) focused = nullptr;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // A form scrolled to 150 of 600 has a share of 0.25 and lands on 100 if the new maximum is
    // 400. A form that does not scroll has a maximum of 0, which must not be divided by.
    const double share = bar->maximum() > 0 ? double(bar->value()) / bar->maximum() : 0;
    const int focusedAt = focused ? focused->mapTo(m_scroll->viewport(), QPoint()).y() : 0;

    m_frame.desktop = desktop;
    applyFrameLook();
    m_content->setDesktop(desktop);
    placeButtons();
    // Needed because paintEvent() fills the background on compact only, so the switch changes what
    // the host itself draws.
    update();
    // The new look's heights are known once its layouts, nested three deep, have run.
    for (int depth = 0; depth < 3; ++depth)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The focus is read again because the new look may have replaced the control. From here on the
    // old pointer is only tested for null, never followed.
    QWidget *now = QApplication::focusWidget();
    if (focused && now && m_content->isAncestorOf(now)) {
        // A control now at 500 in the column that stood 120 below the view's top gives a scroll
        // value of 380. One that was partly above the view, say at -30, is clamped to 0 and comes
        // fully into view; the inner max keeps the clamp's bounds in order when the control is
        // taller than the view.
        const int top = now->mapTo(m_column, QPoint()).y();
        bar->setValue(top -
                      std::clamp(focusedAt, 0, std::max(0, m_scroll->viewport()->height() - now->height())));
    } else {
        bar->setValue(qRound(share * bar->maximum()));
    }
}

// Lays out everything that floats and then fits the column's margins to it. It has to run after
// any change to the host's size, the look, the button's wording or the failure plate.
void ActivityDetailFormHost::placeButtons() {
    const QMarginsF padding = getActivityDetailPadding(m_frame.desktop);
    const int top = ipx(m_frame.desktop ? 20 : 16);
    const int side = ipx(padding.left());
    // Takes up the pill's current sizeHint(), so a new text or height counts before the positions
    // below are worked out. The close button has a fixed size and needs no such step.
    m_doneButton->adjustSize();
    m_doneButton->move(side, top);
    m_closeButton->move(width() - side - m_closeButton->width(), top);
    const int buttonsBottom = top + std::max(m_doneButton->height(), m_closeButton->height());
    // The plate floats under the buttons, and the form moves down by its room, so it covers no
    // field while the form is at its top and the form scrolls away beneath both.
    int plateRoom = 0;
    if (m_failurePlate && !m_failurePlate->isHidden()) {
        // Taking ipx as leaving numbers unchanged, desktop buttons end at 20 + 36 = 56 and the
        // plate starts at 68. A plate 40 high then makes plateRoom 68 + 40 - 56 = 52, the gap of
        // 12 included.
        const int plateWidth = std::max(0, width() - 2 * side);
        const int plateTop = buttonsBottom + ipx(12);
        const int plateHeight = m_failurePlate->heightForWidth(plateWidth);
        m_failurePlate->setGeometry(side, plateTop, plateWidth, plateHeight);
        plateRoom = plateTop + plateHeight - buttonsBottom;
    }
    // The band stops short of the scroll bar's width so that it does not cover the bar. With the
    // numbers above it is 56 + 14 = 70 high without a plate and 122 with one.
    m_band->setGeometry(0, 0, width() - m_scroll->verticalScrollBar()->sizeHint().width(),
                        buttonsBottom + plateRoom + ipx(14));
    // Left and right margins are kept as applyFrameLook() set them; only the top and bottom are
    // worked out anew, from the padding and not from the present margins, so repeated calls do not
    // add up.
    if (QLayout *column = m_column->layout()) {
        // The form's end scrolls clear of a floating bar of the shell over the page's foot.
        const QMargins wanted(column->contentsMargins().left(), ipx(padding.top()) + plateRoom,
                              column->contentsMargins().right(),
                              ipx(padding.bottom()) + CoveredBottom::of(this));
        if (column->contentsMargins() != wanted) column->setContentsMargins(wanted);
    }
    // The order of these calls is the stacking order: the band goes over the form first, and
    // raising it later would paint it over the buttons.
    m_band->raise();
    m_doneButton->raise();
    m_closeButton->raise();
    // A room above zero arises only in the branch that found a plate, so the pointer is set here.
    if (plateRoom > 0) m_failurePlate->raise();
}

bool ActivityDetailFormHost::focusNextPrevChild(bool next) {
    if (ReadingOrderFocus::move({m_doneButton, m_closeButton}, m_content, next)) return true;
    return KitWidget::focusNextPrevChild(next);
}

// The checks run again on the present text to get their messages in the new language. The buttons
// are placed last, because the width of "Done" and the height of the plate change with the
// wording.
void ActivityDetailFormHost::retranslate() {
    m_doneButton->setText(ActivityDetailTexts::forLocale(locale().name()).done);
    // Only the messages on show are said again; an edit since has taken them away.
    if (m_title->error()) m_title->setError(titleProblem());
    if (m_description->error()) m_description->setError(descriptionProblem());
    if (m_saveFailure && m_failurePlate && !m_failurePlate->isHidden()) showSaveFailure(*m_saveFailure);
    updateTabTitle();
    placeButtons();
}

void ActivityDetailFormHost::paintEvent(QPaintEvent *) {
    if (m_frame.desktop) return;
    QPainter painter(this);
    painter.fillRect(rect(), colors().background);
}

// The weak pointer is null both when no context was given and when that widget has since gone; the
// host stands in for it in either case.
QWidget *ActivityDetailFormHost::pickerContext() const {
    return m_frame.pickerContext ? m_frame.pickerContext.data() : const_cast<ActivityDetailFormHost *>(this);
}

// The flag is set before the container is told, so whatever the closing sets off, the destructor
// included, already sees that an ending was chosen and starts no save.
void ActivityDetailFormHost::pop() {
    m_closing = true;
    clearTabTitle();
    if (m_frame.pop) {
        // Closing may destroy the host and m_frame.pop with it, so a copy on the stack is called.
        // Nothing may touch a member after that call.
        auto close = m_frame.pop;
        close();
    }
}

// The empty case is tested first so that it gets its own message. The checks return a value when
// something is wrong, so a result counts as a problem.
std::optional<QString> ActivityDetailFormHost::titleProblem() const {
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    const QString title = m_title->text().trimmed();
    if (title.isEmpty()) return texts.enterTitle;
    if (Validators::validateTitle(title)) return texts.titleTooLong;
    return std::nullopt;
}

std::optional<QString> ActivityDetailFormHost::descriptionProblem() const {
    if (!Validators::validateDescription(m_description->text().trimmed())) return std::nullopt;
    return ActivityDetailTexts::forLocale(locale().name()).descriptionTooLong;
}

// Both problems are worked out before either is shown, so a bad title does not hide a bad
// description. A field that passes is left as it is.
bool ActivityDetailFormHost::validateTexts() {
    const std::optional<QString> title = titleProblem();
    const std::optional<QString> description = descriptionProblem();
    if (title) m_title->setError(title);
    if (description) m_description->setError(description);
    return !title && !description;
}

void ActivityDetailFormHost::done() {
    if (m_closing || m_saving || !validateTexts()) return;
    // Set before the task is created: the coroutine runs at once up to its first real wait and
    // clears the flag when it ends. Setting it afterwards would leave it on for good if the save
    // finished straight away.
    m_saving = true;
    startDetached(runDone(this, m_cubit, m_title->text(), m_description->text()), formLogger());
}

// Static, with each argument held by value, because the host can be destroyed while the save is
// waiting. The weak pointer is tested again after the wait, before any member is used.
QCoro::Task<> ActivityDetailFormHost::runDone(QPointer<ActivityDetailFormHost> self,
                                              std::shared_ptr<ActivityDetailFormCubit> cubit, QString title,
                                              QString description) {
    QPointer<QWidget> context(self ? self->pickerContext() : nullptr);
    // The lambda is no coroutine itself; it passes its copy of the context to askSeries(), whose
    // own frame then keeps it while the prompt is open.
    auto saving = cubit->trySaveActivity([context] { return askSeries(context); }, std::move(title),
                                         std::move(description));
    const ActivityDetailSaveResult result = co_await saving;
    if (!self) co_return;
    self->m_saving = false;
    // Input turned down by validation is reported in a passing message, not on the plate, so it
    // does not make the form hold its window.
    if (const auto *failed = std::get_if<SaveValidationFailed>(&result)) {
        self->m_closeWindowAfterSave = false;
        SnackbarUtils::showError(self->pickerContext(), failed->message);
        co_return;
    }
    self->afterSave(result);
}

void ActivityDetailFormHost::afterSave(const ActivityDetailSaveResult &result) {
    if (std::holds_alternative<SaveSucceeded>(result)) {
        closeAfterSave();
        return;
    }
    // Refused again, or held back by the user: the window stays as the form does.
    m_closeWindowAfterSave = false;
    // A save the user cancelled matches neither case, so the form stays open without a message.
    if (const auto *failed = std::get_if<SaveFailed>(&result)) showSaveFailure(failed->failure);
}

void ActivityDetailFormHost::closeAfterSave() {
    // The window is looked up before pop(), which may destroy the host or take it out of the
    // window. Its close waits for the event loop, so the form's own closing is over first, and is
    // dropped if the window has gone by then.
    QPointer<QWidget> window = m_closeWindowAfterSave ? this->window() : nullptr;
    m_closeWindowAfterSave = false;
    pop();
    if (window) QTimer::singleShot(0, window, [window] { window->close(); });
}

bool ActivityDetailFormHost::mayCloseWindow() {
    // Only input the store has refused holds the window; the quit stores anything else.
    if (m_closing || !m_failurePlate || m_failurePlate->isHidden()) return true;
    // A repeated save is already running, so only the wish to close is noted; closeAfterSave() or
    // a failed result settles it.
    if (m_saving) {
        m_closeWindowAfterSave = true;
        return false;
    }
    // As "Done": the store is asked again, and the window closes once the input is stored.
    if (!validateTexts()) return false;
    // Both flags are set before the save starts, since a save that ends at once reads and clears
    // them before startDetached() returns.
    m_closeWindowAfterSave = true;
    m_saving = true;
    startDetached(runDone(this, m_cubit, m_title->text(), m_description->text()), formLogger());
    // This attempt to close is always turned down; after a successful save closeAfterSave() closes
    // the window with a call of its own.
    return false;
}

// The plate is made at the first refusal and used again for later ones. It is shown before
// placeButtons() runs, as that skips a hidden plate and would leave it without a place or room.
void ActivityDetailFormHost::showSaveFailure(const Failure &failure) {
    if (!m_failurePlate) m_failurePlate = new SaveFailurePlate(this);
    m_saveFailure = failure;
    const auto texts = l10n();
    m_failurePlate->setMessage(
        texts->activitySaveFailed(SaveFailurePlate::reasonOf(failure, *texts, failure.message())));
    m_failurePlate->show();
    placeButtons();
}

// Goes through pop(), whose closing flag keeps the destructor of a dialog that saves on close from
// storing what the user has just discarded.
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
        // On true the container closes itself and pop() is never called, so its two effects on the
        // host are done here; without the flag the destructor would start a save.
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
    // The remaining results skip afterSave(), which would keep the form open after a cancelled
    // prompt, although here the user has already asked to leave.
    self->closeAfterSave();
}

// Started from the destructor, so it is given no pointer to the host at all, only the cubit and
// copies of the texts. What goes wrong can be told to the log alone.
QCoro::Task<> ActivityDetailFormHost::runAutoSave(std::shared_ptr<ActivityDetailFormCubit> cubit,
                                                  QString title, QString description) {
    // The question about the series is answered with none at once, as there is no view to ask on.
    // The lambda is a coroutine and captures nothing, so it leaves nothing dangling when it
    // outlives this expression.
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

// The empty title is caught before validateTexts(), so it gives a message of its own instead of an
// error under the field. The template is made from what the form shows now, unsaved edits
// included, and the form stays open.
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

// The cubit is given both prompts, so the choice between them is not made here. Each holds the
// context weakly and answers none if the view goes while the delete is under way.
QCoro::Task<> ActivityDetailFormHost::runDelete(QPointer<ActivityDetailFormHost> self,
                                                std::shared_ptr<ActivityDetailFormCubit> cubit) {
    QPointer<QWidget> context(self ? self->pickerContext() : nullptr);
    auto deleting = cubit->tryDeleteActivity([context] { return askRecurringDelete(context); },
                                             [context] { return askSimpleDelete(context); });
    const bool deleted = co_await deleting;
    // Closing through pop() also keeps the destructor from saving the activity that was just
    // deleted. A delete that did not happen leaves the form open as it was.
    if (deleted && self) self->pop();
}

QString ActivityDetailFormHost::formatTime(QTime time) const {
    return DateTimeText::formatTimeOfDay(m_deps.settings, locale().name(), time);
}
