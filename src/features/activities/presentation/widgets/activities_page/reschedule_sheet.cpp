/*
 * Lets the user pick a new day, start and optional end for an activity in a bottom sheet.
 * RescheduleSheet owns those values and the flag saying whether the wheel edits the start or the
 * end. The day strip, the pills and the wheel report input to it through selectDate(),
 * editStart(), editEnd() and onPickerChanged(), which change the state and call refresh(); the
 * strip and pills then read the state back when they paint. Saving passes result() to a callback,
 * which showTimelineRescheduleSheet() uses to keep the choice and close the sheet; its caller
 * hears the outcome once the sheet has closed.
 */
#include "features/activities/presentation/widgets/activities_page/reschedule_sheet.h"

#include "app/theme/fade_level.h"
#include "core/settings/date_format_helper.h"
#include "core/utils/calendar_day.h"
#include "features/activities/presentation/widgets/activities_page/time_wheel.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/keyed_fades.h"
#include "shared/utils/easing.h"
#include "shared/widgets/bottom_sheet_handle.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/instant_pressed_feedback.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"

#include "core/clock/clock.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr AppIcon kHourglassBottom = AppIcon::round(0xEA5C);
constexpr AppIcon kHourglassTop = AppIcon::round(0xEA5B);
constexpr AppIcon kArrowForward = AppIcon::round(0xE5C8);
constexpr double kCellWidth = 48;
constexpr double kCellGap = 8;
constexpr double kStripHeight = 64;
// Shared by the strip's cells and the pills, so a change of day and a change of pill ease at the
// same pace.
constexpr auto kStateChange = std::chrono::milliseconds(150);

// The colour `t` of the way from clear to `colour`, so a border fades in without darkening.
QColor fadingIn(const QColor &colour, double t) {
    return blendColors(withAlpha(colour, 0), colour, t);
}

// The 14 days as one painted row; a click or Left/Right with Enter picks a day. It is wider than
// the sheet and scrolls only sideways, so every wheel and trackpad gesture over it does that.
class DayStrip final : public KitWidget {
public:
    DayStrip(RescheduleSheet *sheet, QWidget *parent) : KitWidget(parent), m_sheet(sheet) {
        setObjectName(QStringLiteral("RescheduleDayStrip"));
        setFocusPolicy(Qt::StrongFocus);
        connect(&m_selection, &KeyedFades::ticked, this, qOverload<>(&QWidget::update));
        // Reads the sheet's today and selected date, so the sheet must have set both before it
        // creates the strip.
        focusSelectedDay();
    }
    // Called once the strip is in its scroll area: the viewport gets its real width only when the
    // sheet is laid out, and the focused day is kept in view whenever that width changes.
    void followViewport(QScrollArea *area) {
        // Null until this call, which is why wheelEvent() and ensureFocusedVisible() check it
        // first.
        m_area = area;
        area->viewport()->installEventFilter(this);
    }
    QSize sizeHint() const override {
        // The last cell has no gap after it: 14 days of 48 + 8 less one gap make 776 logical px.
        return QSize(ipx(RescheduleSheet::kStripDays * (kCellWidth + kCellGap) - kCellGap),
                     ipx(kStripHeight));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Starts the cells' eases towards the sheet's day; a first look starts where it ends.
    void syncLook() {
        for (const QDate day : RescheduleSheet::stripDays(m_sheet->today()))
            m_selection.setTarget(day.toString(Qt::ISODate), day == m_sheet->selectedDate());
    }
    // Painting and hit testing both use this. At scale 1, cell 2 spans x 112 to 160, and the 8 px
    // up to the next cell belong to no day, so a click there picks nothing.
    QRectF cellRect(int index) const {
        return QRectF(index * px(kCellWidth + kCellGap), 0, px(kCellWidth), height());
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Sets the targets before the values are read below, so a paint that comes without a
        // refresh() still has a current look for each day.
        syncLook();
        const QList<QDate> days = RescheduleSheet::stripDays(m_sheet->today());
        const auto texts = l10n();
        const QColor accent = colors().accentOrange;
        for (int i = 0; i < days.size(); ++i) {
            const QDate day = days[i];
            const QRectF cell = cellRect(i);
            // 0 for a plain day, 1 for the chosen one. Fill, border, label and number all blend by
            // this one value, so they stay in step; halfway the border is 1.15 px wide.
            const double t = m_selection.value(day.toString(Qt::ISODate));
            painter.setBrush(blendColors(colors().surfaceVariant, faded(accent, FadeLevel::wash), t));
            painter.setPen(QPen(fadingIn(faded(accent, FadeLevel::half), t), px(Easing::lerp(0.8, 1.5, t))));
            // The inset is half of the widest border, 1.5 px, so the outline is not cut off at the
            // strip's edge.
            painter.drawRoundedRect(cell.adjusted(px(0.75), px(0.75), -px(0.75), -px(0.75)), px(12), px(12));
            // Marks the keyboard's place, which can differ from the chosen day while the arrows
            // move along the strip.
            if (hasFocus() && i == m_focused) {
                painter.setPen(QPen(colors().textSecondary, px(1), Qt::DotLine));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(cell.adjusted(px(2), px(2), -px(2), -px(2)), px(10), px(10));
            }
            const QString label = day == m_sheet->today()
                                      ? texts->todayShort()
                                      : DateFormatHelper::format(day.startOfDay(), u"EE", locale().name());
            const TextStyle labelStyle = theme().text.labelSmall.withWeight(500).withLetterSpacing(-0.1);
            painter.setFont(fontFor(labelStyle));
            painter.setPen(blendColors(colors().textTertiary, accent, t));
            painter.drawText(QRectF(cell.left(), cell.top() + px(8), cell.width(), px(18)), Qt::AlignCenter,
                             label);
            painter.setFont(fontFor(theme().text.titleLarge));
            painter.setPen(blendColors(colors().textPrimary, accent, t));
            painter.drawText(QRectF(cell.left(), cell.top() + px(28), cell.width(), px(26)), Qt::AlignCenter,
                             QString::number(day.day()));
        }
    }
    void mousePressEvent(QMouseEvent *event) override {
        for (int i = 0; i < RescheduleSheet::kStripDays; ++i) {
            if (!cellRect(i).contains(event->position())) continue;
            // Moves the keyboard's place along with the click, so the arrows go on from the
            // clicked day.
            m_focused = i;
            m_sheet->selectDate(RescheduleSheet::stripDays(m_sheet->today()).value(i));
            return;
        }
    }
    void wheelEvent(QWheelEvent *event) override {
        if (!m_area) return event->ignore();
        // Trackpads usually give pixel distances, used as they are; a plain wheel gives angles,
        // where 120 is one notch.
        const bool pixels = !event->pixelDelta().isNull();
        const QPoint delta = pixels ? event->pixelDelta() : event->angleDelta();
        // Upright turns, Alt or not, count as sideways: the strip has nothing to scroll upright.
        const int along = std::abs(delta.x()) >= std::abs(delta.y()) ? delta.x() : delta.y();
        // One notch moves one cell and its gap. A turn of (0, -120) gives a step of -56 at scale
        // 1, and subtracting it moves the bar 56 px on towards later days.
        const double step = pixels ? along : along / 120.0 * px(kCellWidth + kCellGap);
        QScrollBar *bar = m_area->horizontalScrollBar();
        const int before = bar->value();
        // The bar clamps the value to its range, so comparing it with the old one tells whether
        // the strip really moved.
        bar->setValue(before - qRound(step));
        // At its end the turn is left to the sheet around it.
        event->setAccepted(bar->value() != before);
    }
    void focusInEvent(QFocusEvent *event) override {
        // As in a group of choices, the keyboard arrives on the chosen day; a click picks its own.
        if (event->reason() != Qt::MouseFocusReason) {
            focusSelectedDay();
            ensureFocusedVisible();
        }
        KitWidget::focusInEvent(event);
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        // Only the area's viewport is watched. The area is not looked into for other events: they
        // also come while it is being destroyed, when it is a scroll area no more.
        if (event->type() == QEvent::Resize) ensureFocusedVisible();
        return KitWidget::eventFilter(watched, event);
    }
    void keyPressEvent(QKeyEvent *event) override {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            // The arrows move only the focus and stop at both ends; the sheet's date changes when
            // Enter or Space confirms.
            m_focused = std::clamp(m_focused + (event->key() == Qt::Key_Right ? 1 : -1), 0,
                                   RescheduleSheet::kStripDays - 1);
            ensureFocusedVisible();
            update();
            return;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_sheet->selectDate(RescheduleSheet::stripDays(m_sheet->today()).value(m_focused));
            return;
        default:
            KitWidget::keyPressEvent(event);
        }
    }

private:
    // The shown day may lie outside the strip; the keyboard then starts on today.
    void focusSelectedDay() {
        // The offset from today is the cell index, as stripDays() starts at today and goes day by
        // day. Three days ahead gives 3; yesterday gives -1 and leaves m_focused as it was.
        const qint64 index = m_sheet->today().daysTo(m_sheet->selectedDate());
        if (index >= 0 && index < RescheduleSheet::kStripDays) m_focused = int(index);
    }
    void ensureFocusedVisible() {
        if (!m_area) return;
        const QRectF cell = cellRect(m_focused);
        // The margin counts from the cell's centre, so a full cell width of 48 keeps half a cell
        // of room on each side. Part of the neighbour stays in view as a hint that there is more.
        m_area->ensureVisible(int(cell.center().x()), int(cell.center().y()), int(cell.width()), 0);
    }

    RescheduleSheet *m_sheet;
    QPointer<QScrollArea> m_area;
    int m_focused = 0;
    KeyedFades m_selection{kStateChange};
};

// One of the two time pills; a click, Enter or Space edits its time.
class TimePill final : public KitWidget {
public:
    // The pill keeps no copy of the time or the flags: it asks these functions whenever it
    // measures, eases or paints, so a change shows only after refresh(). They are called without a
    // check, so each must be set. The colour is a function of the palette and so follows a change
    // of look.
    TimePill(AppIcon icon, std::function<QColor(const AppColors &)> colour, std::function<QString()> text,
             std::function<bool()> active, std::function<bool()> dimmed, std::function<void()> onTap,
             QWidget *parent)
        : KitWidget(parent), m_icon(icon), m_colour(std::move(colour)), m_text(std::move(text)),
          m_active(std::move(active)), m_dimmed(std::move(dimmed)), m_onTap(std::move(onTap)) {
        setFocusPolicy(Qt::StrongFocus);
        connect(&m_state, &KeyedFades::ticked, this, qOverload<>(&QWidget::update));
    }
    // Spacing and icon add up to 50, so a text 40 wide asks for 90 by 40 at scale 1. The width
    // follows the text, so a new time needs updateGeometry().
    QSize sizeHint() const override {
        const QFontMetricsF metrics(fontFor(theme().text.titleMedium));
        return QSize(ipx(16 + 16 + 6 + 12) + int(metrics.horizontalAdvance(m_text())), ipx(40));
    }
    // Starts the eases towards the flags as they are now; a first look starts where it ends.
    void syncLook() {
        m_state.setTarget(QStringLiteral("active"), m_active());
        m_state.setTarget(QStringLiteral("dimmed"), m_dimmed());
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = m_colour(colors());
        syncLook();
        // Two independent eases: `active` drives the fill and border, `dimmed` the icon and text.
        // An end pill tapped for the first time runs both at once.
        const double active = m_state.value(QStringLiteral("active"));
        const double dimmed = m_state.value(QStringLiteral("dimmed"));
        const QRectF box = QRectF(rect()).adjusted(px(0.75), px(0.75), -px(0.75), -px(0.75));
        painter.setBrush(blendColors(colors().panelSurface, faded(colour, FadeLevel::faint), active));
        painter.setPen(
            QPen(fadingIn(faded(colour, FadeLevel::half), active), px(Easing::lerp(0.8, 1.5, active))));
        painter.drawRoundedRect(box, px(12), px(12));
        if (hasFocus()) {
            painter.setPen(QPen(colors().textSecondary, px(1), Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box.adjusted(px(2), px(2), -px(2), -px(2)), px(10), px(10));
        }
        const QRectF iconRect(px(12), (height() - px(16)) / 2, px(16), px(16));
        IconFonts::paint(painter, iconRect, m_icon,
                         blendColors(colour, withAlpha(colors().textTertiary, 0.4), dimmed), px(16));
        painter.setFont(fontFor(theme().text.titleMedium));
        painter.setPen(
            blendColors(colors().textPrimary, faded(colors().textTertiary, FadeLevel::half), dimmed));
        painter.drawText(QRectF(iconRect.right() + px(6), 0, width() - iconRect.right() - px(12), height()),
                         Qt::AlignLeft | Qt::AlignVCenter, m_text());
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        // The tap counts on release, and only inside the pill, so dragging off it before letting
        // go cancels.
        if (rect().contains(event->position().toPoint())) m_onTap();
    }
    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            return m_onTap();
        KitWidget::keyPressEvent(event);
    }

private:
    AppIcon m_icon;
    std::function<QColor(const AppColors &)> m_colour;
    std::function<QString()> m_text;
    std::function<bool()> m_active;
    std::function<bool()> m_dimmed;
    std::function<void()> m_onTap;
    KeyedFades m_state{kStateChange};
};

// The orange Save button with the kit's press feedback (Enter and Space tap it when focused).
class SaveButton final : public KitWidget {
public:
    SaveButton(std::function<void()> onTap, QWidget *parent) : KitWidget(parent) {
        setObjectName(QStringLiteral("RescheduleSave"));
        setFocusPolicy(Qt::StrongFocus);
        // Presses, keys and taps are handled by this helper, so the button has no input handlers
        // of its own. Its radius has to match the one drawn in paintEvent(), or the feedback would
        // not follow the button's corners.
        new InstantPressedFeedback(this, {.onTap = std::move(onTap), .borderRadius = 16});
    }
    QSize sizeHint() const override { return QSize(ipx(200), ipx(54)); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors().accentOrange);
        painter.drawRoundedRect(rect(), px(16), px(16));
        painter.setFont(fontFor(theme().text.titleLarge));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, l10n()->save());
    }
};

} // namespace

// `settings` may be null; times are then shown in a fixed 24-hour form. `day` may lie outside the
// strip, in which case no cell looks chosen until the user picks one.
RescheduleSheet::RescheduleSheet(const Activity &activity, QDate day, const QDateTime &now,
                                 const SettingsBloc *settings, QWidget *parent)
    : KitWidget(parent), m_activity(activity), m_today(now.date()), m_selectedDate(day),
      m_settings(settings) {
    setObjectName(QStringLiteral("RescheduleSheet"));
    // An activity without a due time starts from the current time. A missing end stays missing
    // until the end pill is tapped.
    m_start = roundToInterval(activity.dueTime() ? localTimeOfDay(*activity.dueTime()) : now.time());
    if (activity.endTime()) m_end = roundToInterval(localTimeOfDay(*activity.endTime()));

    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addSpacing(ipx(12));
    column->addWidget(new BottomSheetHandle(this));
    column->addSpacing(ipx(20));
    m_caption = new QLabel(this);
    m_title = new QLabel(this);
    // Plain text keeps a title that contains markup from being rendered as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_caption->setTextFormat(Qt::PlainText);
    column->addWidget(m_caption);
    column->addSpacing(ipx(2));
    column->addWidget(m_title);
    column->addSpacing(ipx(16));

    auto *stripArea = new QScrollArea(this);
    stripArea->setFrameShape(QFrame::NoFrame);
    // Hiding the bars does not stop scrolling: the strip's wheel handler still moves the
    // horizontal bar's value.
    stripArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stripArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The strip keeps its own full width instead of being squeezed into the viewport; without this
    // there would be nothing to scroll.
    stripArea->setWidgetResizable(false);
    stripArea->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *strip = new DayStrip(this, nullptr);
    m_strip = strip;
    // The scroll area takes ownership here, which is why the strip was created without a parent.
    stripArea->setWidget(m_strip);
    strip->followViewport(stripArea);
    SmoothScrollBehavior::install(stripArea);
    stripArea->setFixedHeight(m_strip->sizeHint().height());
    column->addWidget(stripArea);
    column->addSpacing(ipx(12));

    auto *timeRow = new QHBoxLayout;
    timeRow->addStretch(1);
    // The start pill looks active whenever the end is not being edited, so exactly one pill is
    // active at a time. It is never dimmed, as there is always a start.
    m_startPill = new TimePill(
        kHourglassBottom, [](const AppColors &c) { return c.accentOrange; }, [this] { return startText(); },
        [this] { return !m_editingEnd; }, [] { return false; }, [this] { editStart(); }, this);
    m_startPill->setObjectName(QStringLiteral("RescheduleStartPill"));
    // Dimmed for as long as there is no end; the first tap fills one in through editEnd().
    m_endPill = new TimePill(
        kHourglassTop, [](const AppColors &c) { return c.accentBlue; }, [this] { return endText(); },
        [this] { return m_editingEnd; }, [this] { return !m_end.has_value(); }, [this] { editEnd(); }, this);
    m_endPill->setObjectName(QStringLiteral("RescheduleEndPill"));
    auto *arrow = new QLabel(this);
    arrow->setObjectName(QStringLiteral("RescheduleArrow"));
    timeRow->addWidget(m_startPill);
    timeRow->addSpacing(ipx(8));
    timeRow->addWidget(arrow);
    timeRow->addSpacing(ipx(8));
    timeRow->addWidget(m_endPill);
    timeRow->addStretch(1);
    column->addLayout(timeRow);
    column->addSpacing(ipx(8));

    m_wheel = new TimeWheel(this);
    m_wheel->setFixedHeight(ipx(180));
    m_wheel->setOnChanged([this](QTime value) { onPickerChanged(value); });
    column->addWidget(m_wheel);
    column->addSpacing(ipx(16));
    m_saveButton = new SaveButton([this] { save(); }, this);
    m_saveButton->setFixedHeight(ipx(54));
    column->addWidget(m_saveButton);
    column->addSpacing(ipx(16));

    // Both calls need the finished widgets: the first sets the wheel, the second uses the layout,
    // the labels and the arrow.
    syncWheel();
    environmentChanged();
}

QTime RescheduleSheet::roundToInterval(QTime time) {
    // Half away from zero on whole minutes: 2 → 0, 3 → 5, 58 → 60.
    const int minute = (time.minute() + 2) / 5 * 5;
    // Adding seconds copes with a minute value of 60, which the QTime constructor would reject.
    // 14:58 becomes 15:00, and 23:58 wraps to 00:00 without moving any date. Seconds are dropped.
    return QTime(time.hour(), 0).addSecs(minute * 60);
}

// Index i is today plus i days. Cell positions, clicks and the keyboard focus all rely on that
// order.
QList<QDate> RescheduleSheet::stripDays(QDate today) {
    QList<QDate> days;
    for (int i = 0; i < kStripDays; ++i)
        days << today.addDays(i);
    return days;
}

void RescheduleSheet::editStart() {
    // Set before syncWheel(), which reads the flag to decide which time the wheel shows.
    m_editingEnd = false;
    syncWheel();
    refresh();
}

void RescheduleSheet::editEnd() {
    // A missing end starts one hour after the start: 10:00 gives 11:00, and 23:30 gives 00:30. It
    // must be filled before syncWheel(), which would otherwise show the start.
    if (!m_end) m_end = roundToInterval(m_start.addSecs(3600));
    m_editingEnd = true;
    syncWheel();
    refresh();
}

// Called by the wheel with its new time. Moving the start moves the end by the same amount: with
// 10:00 to 11:30, a new start of 11:00 gives 12:30, and 09:00 gives 10:30. Moving the end leaves
// the start alone.
void RescheduleSheet::onPickerChanged(QTime value) {
    if (m_editingEnd) {
        m_end = value;
    } else {
        // Keeping the duration; QTime wraps past midnight, leaving only the time of day.
        if (m_end) m_end = m_end->addSecs(m_start.secsTo(value));
        // Assigned last, because the shift of the end is measured from the old start.
        m_start = value;
    }
    refresh();
}

// Changes the day and keeps both times. The pills are refreshed too, since their text is formatted
// for the chosen day.
void RescheduleSheet::selectDate(QDate day) {
    m_selectedDate = day;
    refresh();
}

// Carries one date for both times. An end past midnight, such as 23:30 to 00:30, gets no date of
// its own, so the receiver has to work that out.
RescheduleResult RescheduleSheet::result() const {
    return {.date = m_selectedDate, .start = m_start, .end = m_end};
}

void RescheduleSheet::save() {
    // The sheet does not close itself; that is left to the callback. Without one, Save does
    // nothing.
    if (m_onSave) m_onSave(result());
}

QString RescheduleSheet::formatTime(QTime time) const {
    // Without settings there is no chosen time format to follow, so this uses a fixed 24-hour one.
    if (!m_settings) return time.toString(QStringLiteral("HH:mm"));
    return DateFormattingX::formatTime(*m_settings, locale().name(), localDateTime(m_selectedDate, time));
}

QString RescheduleSheet::startText() const {
    return formatTime(m_start);
}

QString RescheduleSheet::endText() const {
    return m_end ? formatTime(*m_end) : QStringLiteral("-- : --");
}

void RescheduleSheet::syncWheel() {
    // Checks m_end as well as the flag, so an empty end is never read and the start is shown
    // instead.
    m_wheel->setTime(m_editingEnd && m_end ? *m_end : m_start);
}

// Has to follow each change of date, time or edited pill, as the strip and pills do not notice one
// themselves. The casts rely on the constructor having put exactly these types into the QWidget
// pointers.
void RescheduleSheet::refresh() {
    // The looks start easing at the change itself, not at whichever frame paints it.
    static_cast<DayStrip *>(m_strip)->syncLook();
    for (QWidget *pill : {m_startPill, m_endPill})
        static_cast<TimePill *>(pill)->syncLook();
    for (QWidget *widget : {m_strip, m_startPill, m_endPill}) {
        // A new time can make a pill wider or narrower, so the layout must ask for its size hint
        // again.
        widget->updateGeometry();
        widget->update();
    }
}

void RescheduleSheet::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors().panelSurface);
    const double radius = px(24);
    // The shape reaches one radius below the widget, where it is clipped, so only the top corners
    // look round and the sheet sits flat on the bottom edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, radius), radius, radius);
    // The time row sits on the secondary fill.
    const QRect row =
        m_startPill->geometry().united(m_endPill->geometry()).adjusted(-ipx(4), -ipx(4), ipx(4), ipx(4));
    // Painted by the sheet, so it lies beneath the pills and the arrow. The box is taken from the
    // pills' geometry on each paint and so follows their width.
    painter.setBrush(colors().surfaceVariant);
    painter.drawRoundedRect(row, px(16), px(16));
}

void RescheduleSheet::environmentChanged() {
    KitWidget::environmentChanged();
    layout()->setContentsMargins(ipx(20), 0, ipx(20), 0);
    m_caption->setFont(fontFor(theme().text.bodySmall));
    m_title->setFont(fontFor(theme().text.headlineSmall.withWeight(700)));
    // Found by object name, so the name given in the constructor must stay the same or the arrow
    // gets no picture.
    if (auto *arrow = findChild<QLabel *>(QStringLiteral("RescheduleArrow"))) {
        // Sized in device pixels to stay sharp: at a pixel ratio of 2, a 16 px icon gets a 32 by
        // 32 pixmap. With the ratio set on it, the painter still works in logical pixels.
        QPixmap icon(QSize(ipx(16), ipx(16)) * devicePixelRatioF());
        icon.setDevicePixelRatio(devicePixelRatioF());
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        IconFonts::paint(painter, QRectF(0, 0, px(16), px(16)), kArrowForward, colors().textTertiary, px(16));
        arrow->setPixmap(icon);
    }
    // Comes after the fonts are set, because shortening the title measures it with the label's
    // font.
    retranslate();
}

void RescheduleSheet::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    // The title is cut to the sheet's width, so it has to be cut afresh from the full text
    // whenever that width changes.
    retranslate();
}

void RescheduleSheet::retranslate() {
    m_caption->setText(l10n()->reschedule());
    // Starts from the activity's full title, not the label's text, so a title cut earlier can grow
    // back. At scale 1, a sheet 400 wide leaves 356 for it; the floor of 40 covers very narrow
    // widths.
    m_title->setText(QFontMetricsF(m_title->font())
                         .elidedText(m_activity.title(), Qt::ElideRight, std::max(40, width() - ipx(44))));
}

// Opens the sheet and returns at once; the answer comes later through `done`, as a result after
// Save or as none after any other close. With a null context nothing opens and `done` does not
// run.
void showTimelineRescheduleSheet(QWidget *context, const Activity &activity, QDate day,
                                 const SettingsBloc *settings,
                                 std::function<void(std::optional<RescheduleResult>)> done) {
    if (!context) return;
    auto *sheet = new RescheduleSheet(activity, day, AnimationClock::instance().now(), settings);
    // Shared by the save and the close callbacks, which outlive this function: the first writes
    // the choice, the second reads it.
    auto chosen = std::make_shared<std::optional<RescheduleResult>>();
    QPointer<QWidget> guard(context);
    ModalBottomSheet *entry = NavigatorTransitions::showModalBottomSheet(
        context, sheet, [guard, chosen, done](std::optional<QVariant> closedWith) {
            // The context may be destroyed while the sheet is open; the answer is then dropped
            // instead of reaching a caller that is gone.
            if (!guard || !done) return;
            done(closedWith ? *chosen : std::nullopt);
        });
    if (!entry) {
        // The sheet was not taken over, so it is freed here, and the caller still gets its answer:
        // none.
        delete sheet;
        if (done) done(std::nullopt);
        return;
    }
    QPointer<ModalBottomSheet> target(entry);
    // Set only now because it needs the entry to close.
    sheet->setOnSave([target, chosen](const RescheduleResult &result) {
        *chosen = result;
        // The choice is stored before closing, since the close callback reads it. The value passed
        // only marks the close as a save; the result itself travels in `chosen`.
        if (target) target->close(QVariant(true));
    });
}
