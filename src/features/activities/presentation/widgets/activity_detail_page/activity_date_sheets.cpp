/*
 * Lets the user type a date or a time and hands the answer back through a frame, a dialog on wide
 * windows and a bottom sheet otherwise. Text changes run a live parse that feeds `onChanged`; Done
 * and Enter run a separate closing parse that either shows an error or finishes. A finished
 * content calls its close callback, which packs the result into a QVariant for the frame, and the
 * frame's answer is unpacked into a PickerResult for the caller. The closer exists once the frame
 * is open, so the show functions build the content first, open the frame second and call
 * setOnClose last.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_date_sheets.h"

#include "app/theme/app_shadows.h"

#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_breakpoints.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_icons.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"
#include "features/activities/presentation/widgets/activity_detail_page/date_time_text.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/bottom_sheet_handle.h"
#include "shared/widgets/content_card.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/month_calendar.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"
#include "shared/widgets/segmented_digits_formatter.h"
#include "shared/widgets/squeeze_caret_field.h"
#include "shared/widgets/ui_scope.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A widget without a locale of its own inherits its parent's, so a sheet speaks the language of
// the widget it is created under.
const ActivityDetailTexts &textsOf(const QWidget *widget) {
    return ActivityDetailTexts::forLocale(widget->locale().name());
}

// The line has no background or border because buildSheet wraps it in a SqueezeCaretField and a
// card. The starting text is in place before the formatter is installed and before the sheets
// connect to textChanged.
QLineEdit *digitsLine(const QString &text, const SegmentedDigitsFormatter &formatter) {
    auto *line = new QLineEdit(text);
    line->setObjectName(QStringLiteral("digits"));
    line->setAlignment(Qt::AlignCenter);
    line->setInputMethodHints(Qt::ImhDigitsOnly);
    line->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    formatter.install(line);
    return line;
}

// A glyph of the icon font as a button's icon, sharp at the sheet's scale and pixel ratio.
QIcon iconOf(const KitWidget *sheet, AppIcon icon, const QColor &color, double size) {
    const double ratio = sheet->devicePixelRatioF();
    // The pixmap is sized in device pixels but painted in widget pixels: at ratio 2 an icon 16
    // wide gets a 32 pixel pixmap, while the rectangle below stays 16 wide.
    QPixmap pixmap(QSize(sheet->ipx(size), sheet->ipx(size)) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    IconFonts::paint(painter, QRectF(0, 0, sheet->ipx(size), sheet->ipx(size)), icon, color, sheet->px(size));
    // QPixmap copies share their data, so painting has to end before the icon takes the pixmap.
    painter.end();
    return QIcon(pixmap);
}

// The grip, the bold title, the field in a card, the error and the two buttons; the caller adds
// what goes between.
struct SheetParts {
    // The date sheet uses it to insert its calendar above the button row.
    QVBoxLayout *column;
    BottomSheetHandle *handle;
    QLabel *error;
    // Exists even when clearing is not offered, so it can be connected without a check.
    QPushButton *clear;
    QPushButton *done;
};

// `errorGap` is the room between the field's card and the error under it. The parts are laid out
// in `body`, the sheet itself or what scrolls in it.
SheetParts buildSheet(KitWidget *sheet, QWidget *body, const QString &title, QLineEdit *line,
                      const QString &hint, const ActivityDetailTexts &texts, bool offerClear,
                      double errorGap) {
    // Doubles as the part of `errorGap` the layout gives by itself: the date sheet asks for 24 and
    // gets a further margin of 12, the time sheet asks for 12 and gets none.
    constexpr double kSpacing = 12;
    // The parts are created as children of `sheet`, but adding them to a layout installed on
    // `body` moves them under `body`. For the time sheet both are the same widget.
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(sheet->ipx(20), sheet->ipx(12), sheet->ipx(20), sheet->ipx(20));
    column->setSpacing(sheet->ipx(kSpacing));
    auto *handle = new BottomSheetHandle(sheet);
    handle->setObjectName(QStringLiteral("handle"));
    column->addWidget(handle);
    auto *heading = new QLabel(title, sheet);
    heading->setFont(sheet->fontFor(sheet->theme().text.titleLarge.withWeight(700)));
    QPalette headingPalette = heading->palette();
    headingPalette.setColor(QPalette::WindowText, sheet->colors().textPrimary);
    heading->setPalette(headingPalette);
    column->addWidget(heading);
    auto *field = new SqueezeCaretField(line,
                                        {.style = sheet->theme().text.displayMedium,
                                         .caretColor = sheet->colors().textPrimary,
                                         .caretHeight = 30,
                                         .hintText = hint},
                                        sheet);
    field->setObjectName(QStringLiteral("field"));
    field->setMinimumHeight(sheet->ipx(64));
    auto *fieldCard = new ContentCard(field, sheet);
    fieldCard->setObjectName(QStringLiteral("fieldCard"));
    column->addWidget(fieldCard);
    auto *error = new QLabel(sheet);
    error->setObjectName(QStringLiteral("error"));
    error->setFont(sheet->fontFor(sheet->theme().text.bodySmall));
    QPalette palette = error->palette();
    palette.setColor(QPalette::WindowText, sheet->theme().errorColor);
    error->setPalette(palette);
    // The layout's spacing gives the first 12 px.
    error->setContentsMargins(0, sheet->ipx(errorGap - kSpacing), 0, 0);
    // The sheet is sized once when it opens; the error's line stays reserved so showing it cannot
    // push the calendar under the buttons.
    QSizePolicy keepRoom = error->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    error->setSizePolicy(keepRoom);
    // Hidden rather than just empty: errorText and setError take the hidden state to mean that
    // there is no error.
    error->hide();
    column->addWidget(error);
    auto *buttons = new QHBoxLayout;
    auto *clear = new QPushButton(texts.clear, sheet);
    clear->setObjectName(QStringLiteral("clear"));
    clear->setProperty("outlined", true);
    clear->setIcon(iconOf(sheet, ActivityDetailIcons::kClose, sheet->colors().textPrimary, 16));
    clear->setIconSize(QSize(sheet->ipx(16), sheet->ipx(16)));
    auto *done = new QPushButton(texts.done, sheet);
    done->setObjectName(QStringLiteral("done"));
    done->setDefault(true);
    // Offered, the two buttons share the row equally. Otherwise the hidden button stays a child of
    // `sheet` outside the row, and Done takes the full width.
    if (offerClear)
        buttons->addWidget(clear, 1);
    else
        clear->hide();
    buttons->addWidget(done, 1);
    column->addLayout(buttons);
    return {column, handle, error, clear, done};
}

// On the desktop dialog the grip does what a swipe down does to a sheet: pulled down past a
// quarter of the panel and let go, it dismisses. Presses the content's children leave reach the
// content, so the whole strip around the grip takes the drag.
class GripDragDismiss final : public QObject {
public:
    // The filter is a child of the content it watches, so it goes away with it and nobody has to
    // keep or delete it.
    GripDragDismiss(QWidget *content, QWidget *handle, std::function<void()> dismiss)
        : QObject(content), m_content(content), m_handle(handle), m_dismiss(std::move(dismiss)) {
        content->installEventFilter(this);
    }

protected:
    // A left press in the strip starts a pull and is consumed, moves during it are consumed
    // without shifting anything, and the release decides. With a content 400 high, the release
    // must lie more than 100 below the press; a pull upwards gives a negative distance and does
    // nothing.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != m_content) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // As far below the grip as the grip lies below the top.
            const int stripBottom = m_handle->geometry().bottom() + m_handle->geometry().top();
            // A grip from y 12 to 15 gives a strip down to 27. Presses below it or with another
            // button pass through to the content untouched.
            if (mouse->button() != Qt::LeftButton || mouse->position().y() > stripBottom) return false;
            m_start = mouse->position().y();
            return true;
        }
        case QEvent::MouseMove:
            return m_start.has_value();
        case QEvent::MouseButtonRelease: {
            if (!m_start) return false;
            const double pulled = static_cast<QMouseEvent *>(event)->position().y() - *m_start;
            // The pull is ended before the callback runs, as the callback closes the frame around
            // this object; no member is read after it returns.
            m_start.reset();
            if (pulled > m_content->height() / 4.0 && m_dismiss) m_dismiss();
            return true;
        }
        default:
            return false;
        }
    }

private:
    QWidget *m_content;
    QWidget *m_handle;
    std::function<void()> m_dismiss;
    // The y of the press, held only while a pull is under way; it doubles as the flag that one is.
    std::optional<double> m_start;
};

} // namespace

// The calendar's date is read from `m_options`, not from the moved-from parameter, which works
// because `m_options` is declared before `m_calendarDate`. The line has to exist before
// buildSheet, which wraps it, and the calendar comes after, since it goes into the column
// buildSheet returns.
DateSheetContent::DateSheetContent(Options options, QWidget *parent)
    : KitWidget(parent), m_options(std::move(options)), m_calendarDate(m_options.initialDate) {
    const ActivityDetailTexts &texts = textsOf(this);
    m_line =
        digitsLine(DateTimeText::dateText(m_options.initialDate), SegmentedDigitsFormatter({2, 2, 4}, "."));
    // The whole column scrolls when the window is too short for it.
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("body"));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(m_body);
    // QScrollArea::setWidget takes ownership of the body and switches its background filling on,
    // so it is switched off after that call; done earlier, it would be undone and the frame's
    // surface covered.
    m_body->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    const SheetParts parts =
        buildSheet(this, m_body, m_options.title, m_line, texts.dateHint, texts, true, 24);
    m_handle = parts.handle;
    m_error = parts.error;
    m_clearButton = parts.clear;
    m_doneButton = parts.done;
    MonthCalendar::Options calendarOptions;
    calendarOptions.showToday = m_options.showToday;
    calendarOptions.cellExtent = 40;
    calendarOptions.circleDiameter = 30;
    calendarOptions.firstDate = m_options.firstDate;
    // The option takes a QDateTime, so a given day is passed as its noon. Without one the option
    // keeps its default.
    if (m_options.today) calendarOptions.now = QDateTime(*m_options.today, QTime(12, 0));
    const QDate today = m_options.today.value_or(QDate::currentDate());
    // Without an initial date the calendar opens on today while `m_calendarDate` stays empty, so
    // typing today's date still counts as a change in onTextChanged.
    m_calendar = new MonthCalendar(m_calendarDate.value_or(today), calendarOptions, this);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    // Room for six weeks from the start, so the sheet keeps its size when the typed month needs them.
    MonthCalendar sixWeeks(QDate(2026, 3, 1), calendarOptions);
    // 1 March 2026 is a Sunday: in a week starting on Monday it fills a row alone and the other 30
    // days need five more, six in all. The height is measured on a temporary calendar with the
    // same options.
    m_calendar->setMinimumHeight(sixWeeks.heightForWidth(sixWeeks.sizeHint().width()));
    auto *calendarCard = new ContentCard(m_calendar, this);
    calendarCard->setObjectName(QStringLiteral("calendarCard"));
    // The column holds five items here, the button row last, so the card goes in at index 4,
    // between the error and the buttons.
    parts.column->insertWidget(parts.column->count() - 1, calendarCard, 0, Qt::AlignHCenter);
    // A picked day is written into the field as if typed: reported at once, and "Done" closes with
    // it, so the sheet keeps one way to close and a click meant for "Done" finds it still there.
    connect(m_calendar, &MonthCalendar::daySelected, this,
            [this](QDate day) { m_line->setText(DateTimeText::dateText(day)); });
    // Takes the same path through the field as a picked day. QLineEdit signals textChanged only
    // when the text differs, so choosing the day already written there reports nothing.
    connect(m_calendar, &MonthCalendar::todayRequested, this, [this] {
        m_line->setText(DateTimeText::dateText(m_options.today.value_or(QDate::currentDate())));
    });
    // Connected after the starting text is set, so opening the sheet does not report the initial
    // date.
    connect(m_line, &QLineEdit::textChanged, this, &DateSheetContent::onTextChanged);
    // Typing goes to the field from the start; the frame hands it the keyboard as the sheet shows.
    m_line->setFocus(Qt::OtherFocusReason);
    connect(m_line, &QLineEdit::returnPressed, this, &DateSheetContent::done);
    connect(m_doneButton, &QPushButton::clicked, this, &DateSheetContent::done);
    // Clearing skips the parse, so it closes the sheet even while the field holds an invalid text.
    connect(m_clearButton, &QPushButton::clicked, this, [this] { finish(PickerResult<QDate>::clear()); });
}

namespace {

// `sheet` holds the column's layout.
QSize panelHint(const QWidget *sheet, int panelWidth) {
    // A width of 0 means that no dialog has set one, and the layout's own hint is used. With a
    // width, the height is asked for that width where the layout supports it, so content that
    // wraps gets the room it needs.
    const QSize hint = sheet->layout() ? sheet->layout()->sizeHint() : QSize();
    if (panelWidth <= 0) return hint;
    const int height = sheet->layout() && sheet->layout()->hasHeightForWidth()
                           ? sheet->layout()->heightForWidth(panelWidth)
                           : hint.height();
    return QSize(panelWidth, height);
}

} // namespace

// Measures the body rather than the sheet itself, whose layout holds just the scroll area; a
// scroll area's hint is capped and would not give the full height of the column.
QSize DateSheetContent::sizeHint() const {
    return panelHint(m_body, m_panelWidth);
}

// There is no scroll area here: buildSheet laid the column out in the sheet itself.
QSize TimeSheetContent::sizeHint() const {
    return panelHint(this, m_panelWidth);
}

std::optional<QString> DateSheetContent::errorText() const {
    // isHidden tells whether the label itself was hidden, so the answer is right even before the
    // sheet is on screen, when isVisible would be false in either case.
    if (m_error->isHidden()) return std::nullopt;
    return m_error->text();
}

void DateSheetContent::setError(std::optional<QString> error) {
    // Runs on each text change, so the usual case of no error before and none now leaves the label
    // alone.
    if (!error && m_error->isHidden()) return;
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
}

// Any edit removes the error first, even one that leaves the text invalid. While the text gives no
// date, the calendar keeps its last day and nothing is reported.
void DateSheetContent::onTextChanged(const QString &text) {
    setError(std::nullopt);
    const auto date = DateTimeText::liveDate(text, m_options.firstDate);
    if (!date) return;
    // An empty `m_calendarDate` differs from any date, so the first valid one reaches the
    // calendar.
    if (m_calendarDate != date) {
        m_calendarDate = date;
        m_calendar->setSelectedDate(*date);
    }
    // Not tied to the calendar's change: deleting the last digit and typing it again reports the
    // same date a second time, so `onChanged` must bear repeats.
    if (m_options.onChanged) m_options.onChanged(*date);
}

// Parses the text afresh instead of using `m_calendarDate`, which may still hold an earlier valid
// date while the field shows something else. On an error the sheet stays open, with one message
// for an empty field and another for all other failures.
void DateSheetContent::done() {
    const auto parsed = DateTimeText::doneDate(m_line->text(), m_options.firstDate);
    if (!parsed) {
        const ActivityDetailTexts &texts = textsOf(this);
        setError(parsed.error() == DateTimeText::EntryError::empty ? texts.enterDate : texts.invalidDate);
        return;
    }
    finish(PickerResult<QDate>::of(*parsed));
}

void DateSheetContent::finish(PickerResult<QDate> result) {
    // Without a closer set the result is dropped and the sheet stays as it is.
    if (m_close) m_close(std::move(result));
}

// The frame around paints the surface.
void DateSheetContent::paintEvent(QPaintEvent *) {}

// The constructor asked for the focus before the content was placed in a frame, so it is asked for
// again once the sheet shows.
void DateSheetContent::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    // Typing replaces the date shown, as in any field that opens holding a value.
    m_line->setFocus(Qt::OtherFocusReason);
    m_line->selectAll();
}

// Simpler than the date sheet: without a scroll area or calendar, the sheet serves as its own body
// and the column is used as buildSheet leaves it.
TimeSheetContent::TimeSheetContent(Options options, QWidget *parent)
    : KitWidget(parent), m_options(std::move(options)) {
    const ActivityDetailTexts &texts = textsOf(this);
    m_line = digitsLine(DateTimeText::timeText(m_options.initialTime), SegmentedDigitsFormatter({2, 2}, ":"));
    const SheetParts parts =
        buildSheet(this, this, m_options.title, m_line, texts.timeHint, texts, m_options.offerClear, 12);
    m_handle = parts.handle;
    m_error = parts.error;
    m_doneButton = parts.done;
    // As with dates, the error goes at any edit, and a text that gives no time is not reported.
    connect(m_line, &QLineEdit::textChanged, this, [this](const QString &text) {
        setError(std::nullopt);
        if (const auto time = DateTimeText::liveTime(text); time && m_options.onChanged)
            m_options.onChanged(*time);
    });
    connect(m_line, &QLineEdit::returnPressed, this, &TimeSheetContent::done);
    m_line->setFocus(Qt::OtherFocusReason);
    connect(m_doneButton, &QPushButton::clicked, this, &TimeSheetContent::done);
    // Connected even when clearing is not offered; the button is then hidden and cannot be
    // clicked.
    connect(parts.clear, &QPushButton::clicked, this, [this] {
        if (m_close) m_close(PickerResult<QTime>::clear());
    });
}

std::optional<QString> TimeSheetContent::errorText() const {
    if (m_error->isHidden()) return std::nullopt;
    return m_error->text();
}

void TimeSheetContent::setError(std::optional<QString> error) {
    if (!error && m_error->isHidden()) return;
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
}

// Same course as the date sheet's: an error keeps the sheet open, a valid time goes to the closer.
void TimeSheetContent::done() {
    const auto parsed = DateTimeText::doneTime(m_line->text());
    if (!parsed) {
        const ActivityDetailTexts &texts = textsOf(this);
        setError(parsed.error() == DateTimeText::EntryError::empty ? texts.enterTime : texts.invalidTime);
        return;
    }
    if (m_close) m_close(PickerResult<QTime>::of(*parsed));
}

void TimeSheetContent::paintEvent(QPaintEvent *) {}

void TimeSheetContent::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    m_line->setFocus(Qt::OtherFocusReason);
    m_line->selectAll();
}

namespace ActivityDateSheets {

// Either branch returns a closer that holds the frame weakly, so calling it after the frame is
// gone does nothing. `answer` is moved into whichever frame is opened.
std::function<void(std::optional<QVariant>)>
showDesktopOrSheet(QWidget *context, QWidget *content, std::function<void(std::optional<QVariant>)> done) {
    QPointer<QWidget> guard(context);
    auto answer = [guard, done = std::move(done)](std::optional<QVariant> result) {
        // If `context` has been destroyed by the time the frame answers, the answer is dropped and
        // `done` never runs.
        if (guard && done) done(std::move(result));
    };
    if (isActivityDetailDesktop(context)) {
        // Scaled and cut to whole pixels: a scale of 0.94 gives 394.8, so 394. The width is set
        // before the dialog opens, so sizeHint can already answer with it; content of another type
        // keeps its own hint.
        const int width = int(420 * UiScope::scaleFor(context));
        if (auto *date = qobject_cast<DateSheetContent *>(content)) date->setPanelWidth(width);
        if (auto *time = qobject_cast<TimeSheetContent *>(content)) time->setPanelWidth(width);
        FadeScaleDialog::Options options;
        options.barrierOpacity = 0.45;
        const AppTheme &theme = UiScope::themeFor(context);
        options.surfaceColor = theme.colors.popupSurface();
        options.shadows = AppShadows::modalAdaptive(theme.isDark);
        // A little above the middle.
        options.verticalAlignment = -0.05;
        QPointer<FadeScaleDialog> dialog =
            NavigatorTransitions::showFadeScaleDialog(context, content, std::move(answer), options);
        // The search goes through all descendants, so it also finds the date sheet's grip inside
        // the scrolled body. Content without such a grip cannot be pulled away.
        QWidget *handle = content->findChild<BottomSheetHandle *>(QStringLiteral("handle"));
        if (handle)
            new GripDragDismiss(content, handle, [dialog] {
                // Closes without a value, which counts as dismissed rather than cleared.
                if (dialog) dialog->close();
            });
        return [dialog](std::optional<QVariant> value) {
            if (dialog) dialog->close(std::move(value));
        };
    }
    // The sheet pulls its own top strip, the grip's, down.
    QPointer<ModalBottomSheet> sheet =
        NavigatorTransitions::showModalBottomSheet(context, content, std::move(answer));
    return [sheet](std::optional<QVariant> value) {
        if (sheet) sheet->close(std::move(value));
    };
}

// The answer has three forms: none when dismissed, a QDate when one was chosen, and a string when
// cleared. A null `context` returns at once without running `done`.
void showActivityDateSheet(QWidget *context, DateSheetContent::Options options,
                           std::function<void(std::optional<PickerResult<QDate>>)> done) {
    if (!context) return;
    auto *content = new DateSheetContent(std::move(options), context);
    const auto close =
        showDesktopOrSheet(context, content, [done = std::move(done)](std::optional<QVariant> value) {
            if (!done) return;
            if (!value) return done(std::nullopt);
            // The type alone decides: any value that is not a QDate counts as a clear request, so
            // the string's wording does not matter.
            if (value->typeId() == QMetaType::QDate) return done(PickerResult<QDate>::of(value->toDate()));
            done(PickerResult<QDate>::clear());
        });
    // Set after the frame is open, because the closer comes from it. The content stores this
    // closer, which refers weakly to the frame, so the two do not keep each other alive.
    content->setOnClose([close](PickerResult<QDate> result) {
        close(result.value ? QVariant(*result.value) : QVariant(QStringLiteral("clear")));
    });
}

// The same round trip as for dates, with QTime as the type that marks a chosen value; a null
// `context` again ends it without running `done`.
void showActivityTimeSheet(QWidget *context, TimeSheetContent::Options options,
                           std::function<void(std::optional<PickerResult<QTime>>)> done) {
    if (!context) return;
    auto *content = new TimeSheetContent(std::move(options), context);
    const auto close =
        showDesktopOrSheet(context, content, [done = std::move(done)](std::optional<QVariant> value) {
            if (!done) return;
            if (!value) return done(std::nullopt);
            if (value->typeId() == QMetaType::QTime) return done(PickerResult<QTime>::of(value->toTime()));
            done(PickerResult<QTime>::clear());
        });
    content->setOnClose([close](PickerResult<QTime> result) {
        close(result.value ? QVariant(*result.value) : QVariant(QStringLiteral("clear")));
    });
}

} // namespace ActivityDateSheets
