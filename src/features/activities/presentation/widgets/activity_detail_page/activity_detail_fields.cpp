/*
 * Builds the editable parts of the activity form: the property rows, the title and description
 * inputs, and the start and end dates. The property functions pick an icon, a colour and a text
 * from a value and hand them to one shared helper, which arranges them for desktop or compact.
 * Title and description are long-lived widgets that restyle in place when the look changes. The
 * date section works the other way: it takes its values in the constructor and has no setters, so
 * new values need a new section. Taps leave through the callbacks passed in.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_fields.h"

#include "app/theme/fade_level.h"
#include "features/activities/presentation/utils/activity_visuals.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_icons.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_row.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_enum_marks.h"
#include "features/activities/presentation/widgets/activity_detail_page/date_time_text.h"
#include "features/activities/presentation/widgets/activity_detail_page/reminder_labels.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/instant_pressed_feedback.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"
#include "shared/widgets/squeeze_caret_field.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace ActivityDetailFields {

namespace {

// Turns one property into a row. On desktop the title and row icon stand on the left and the value
// fills its own pill; on compact the value's text and icon become the row itself. A status thus
// reads as title plus pill on desktop and as the bare status text on compact. The row is returned
// without a parent, so the caller has to give it an owner.
ActivityDetailRow *field(const Context &context, const QString &title, AppIcon rowIcon, QColor rowIconColor,
                         AppIcon valueIcon, QColor valueColor, const QString &label, Tap tap) {
    ActivityDetailRow::Content content;
    content.desktop = context.desktop;
    if (context.desktop) {
        content.label = title;
        content.icon = rowIcon;
        content.iconColor = rowIconColor;
        content.value = label;
        content.valueIcon = valueIcon;
        content.valueIconColor = valueColor;
    } else {
        // title, rowIcon and rowIconColor go unused on compact, so nothing the user must know may
        // depend on them alone.
        content.label = label;
        content.icon = valueIcon;
        content.iconColor = valueColor;
    }
    return new ActivityDetailRow(content,
                                 {.onTap = std::move(tap.onTap), .onTapDown = std::move(tap.onTapDown)});
}

} // namespace

// One orange serves every type: types are told apart by icon and text, not by colour.
ActivityDetailRow *typeField(ActivityType type, const Context &context, Tap tap) {
    const QColor orange = context.colors->accentOrange;
    return field(context, context.texts->type, ActivityDetailIcons::kCategory, orange,
                 ActivityEnumMarks::typeIcon(type), orange,
                 ActivityVisuals::getDetailTypeLabel(type, *context.l10n), std::move(tap));
}

// The colour derived from the status goes to both icons, so on desktop the row icon changes tint
// together with the value.
ActivityDetailRow *statusField(ActivityStatus status, const Context &context, Tap tap) {
    const QColor color = ActivityEnumMarks::statusColor(status, *context.colors);
    return field(context, context.texts->status, ActivityDetailIcons::kStatusRow, color,
                 ActivityEnumMarks::statusIcon(status), color,
                 ActivityVisuals::getStatusLabel(status, *context.l10n), std::move(tap));
}

// As with the status, one derived colour is used twice; the flag itself is fixed and the value
// icon follows the priority.
ActivityDetailRow *priorityField(ActivityPriority priority, const Context &context, Tap tap) {
    const QColor color = ActivityEnumMarks::priorityColor(priority, *context.colors);
    return field(context, context.texts->priority, ActivityDetailIcons::kFlag, color,
                 ActivityEnumMarks::priorityIcon(priority), color,
                 ActivityVisuals::getPriorityLabel(priority, *context.l10n), std::move(tap));
}

// Green whatever the periodicity, none included; the value icon and the label carry the
// difference.
ActivityDetailRow *periodicityField(ActivityPeriodicity periodicity, const Context &context, Tap tap) {
    const QColor green = context.colors->accentGreen;
    return field(context, context.texts->recurrenceField, ActivityDetailIcons::kRepeat, green,
                 ActivityEnumMarks::periodicityIcon(periodicity), green,
                 ActivityVisuals::getPeriodicityLabel(periodicity, *context.l10n), std::move(tap));
}

// The test is on presence, not on the number: a reminder of 0 minutes counts as set and gets the
// ringing bell in blue, while no value gets the off bell in the tertiary text colour. The desktop
// row icon stays blue in both cases.
ActivityDetailRow *notificationField(std::optional<int> minutes, const Context &context, Tap tap) {
    const QColor valueColor = minutes ? context.colors->accentBlue : context.colors->textTertiary;
    return field(context, context.texts->notification, ActivityDetailIcons::kBell, context.colors->accentBlue,
                 minutes ? ActivityDetailIcons::kBellRinging : ActivityDetailIcons::kBellOff, valueColor,
                 ReminderLabels::fieldLabel(minutes, *context.texts), std::move(tap));
}

} // namespace ActivityDetailFields

namespace {

// The message line shared by both text fields. Their setError and error treat its hidden state as
// "no message", so it must start hidden and must not be shown or hidden from elsewhere.
QLabel *errorLabel(KitWidget *owner) {
    auto *error = new QLabel(owner);
    error->setObjectName(QStringLiteral("error"));
    error->setWordWrap(true);
    error->setFont(owner->fontFor(owner->theme().text.bodySmall));
    QPalette palette = error->palette();
    palette.setColor(QPalette::WindowText, owner->theme().errorColor);
    error->setPalette(palette);
    // The explicit hide matters: without it, showing the parent would show the empty label as
    // well.
    error->hide();
    return error;
}

} // namespace

// The message is cleared on textEdited, which fires for typing but not for setText, so filling the
// title from code leaves a shown message in place.
ActivityTitleField::ActivityTitleField(bool desktop, QWidget *parent)
    : KitWidget(parent), m_desktop(desktop) {
    setObjectName(QStringLiteral("titleField"));
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    m_line = new QLineEdit;
    m_line->setObjectName(QStringLiteral("title"));
    m_line->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    m_field = new SqueezeCaretField(m_line,
                                    {.caretColor = colors().textPrimary, .hintText = texts.enterTitle}, this);
    m_error = errorLabel(this);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(ipx(4));
    column->addWidget(m_field);
    column->addWidget(m_error);
    // Focus given to the whole field lands in the line edit, so callers need not know the inner
    // widget.
    setFocusProxy(m_line);
    // Must follow the creation of m_field and of the layout, since applyLook uses both.
    applyLook();
    // The message goes with the next edit, as the sheets' errors do.
    connect(m_line, &QLineEdit::textEdited, this, [this] { setError(std::nullopt); });
}

void ActivityTitleField::setDesktop(bool desktop) {
    if (desktop == m_desktop) return;
    m_desktop = desktop;
    applyLook();
}

// Sets just what differs between the two looks: text style and margins. No widget is replaced, so
// it can run while the user is typing.
void ActivityTitleField::applyLook() {
    const TextStyle style = m_desktop
                                ? theme().text.displaySmall.withWeight(700).withColor(colors().textPrimary)
                                : theme().text.bodyLarge.withColor(colors().textPrimary);
    m_field->setTextStyle(style, m_desktop ? 34.0 : 20.0);
    layout()->setContentsMargins(m_desktop ? QMargins(ipx(2), ipx(8), ipx(2), ipx(8))
                                           : QMargins(ipx(16), ipx(16), ipx(16), ipx(16)));
}

QString ActivityTitleField::text() const {
    return m_line->text();
}

// QLineEdit drops its undo history and moves the caret to the end here, so this is for filling in
// a value, not for echoing what is being typed.
void ActivityTitleField::setText(const QString &text) {
    m_line->setText(text);
}

void ActivityTitleField::setError(std::optional<QString> message) {
    // Runs on each edit, mostly with nothing to clear; leaving early spares the label and the
    // layout that work.
    if (!message && m_error->isHidden()) return;
    m_error->setText(message.value_or(QString()));
    // Visibility follows presence, not content: an empty string still shows the label, and error()
    // then answers an empty string rather than none.
    m_error->setVisible(message.has_value());
}

// isHidden reports the label's own state. isVisible would be false for a set message as long as
// the window is not on screen.
std::optional<QString> ActivityTitleField::error() const {
    if (m_error->isHidden()) return std::nullopt;
    return m_error->text();
}

// Replaces the hint alone; a message already showing keeps the text it was given.
void ActivityTitleField::retranslate() {
    m_field->setHintText(ActivityDetailTexts::forLocale(locale().name()).enterTitle);
}

// Built like the title field, with two differences: the height follows the text, and any change of
// text clears the message. QPlainTextEdit has no signal for user edits alone, so textChanged is
// used and setText clears the message too. Set the text first and the error after it.
ActivityDescriptionField::ActivityDescriptionField(bool desktop, QWidget *parent)
    : KitWidget(parent), m_desktop(desktop) {
    setObjectName(QStringLiteral("descriptionField"));
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    m_edit = new QPlainTextEdit;
    m_edit->setObjectName(QStringLiteral("description"));
    // Tab moves on to the next control instead of typing a tab character, so the keyboard can
    // leave the field.
    m_edit->setTabChangesFocus(true);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: transparent; border: none; padding: 0; }"));
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SmoothScrollBehavior::install(m_edit);
    const TextStyle style = theme().text.bodyMedium.withColor(colors().textPrimary);
    TextStyle withLines = style;
    withLines.lineHeight = 1.45;
    m_field = new SqueezeCaretField(m_edit,
                                    {.style = withLines,
                                     .caretColor = colors().textPrimary,
                                     .caretHeight = 16,
                                     .hintText = texts.enterDescription},
                                    this);
    m_error = errorLabel(this);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(ipx(4));
    column->addWidget(m_field);
    column->addWidget(m_error);
    applyMargins();
    setFocusProxy(m_edit);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        setError(std::nullopt);
        fitHeight();
    });
    // Nothing has changed the text yet, so the signal has not fired; this call gives the empty
    // field its first height.
    fitHeight();
}

void ActivityDescriptionField::setDesktop(bool desktop) {
    if (desktop == m_desktop) return;
    m_desktop = desktop;
    applyMargins();
    // The line limits depend on the look: an empty description goes from 3 lines on compact to 2
    // on desktop.
    fitHeight();
}

void ActivityDescriptionField::applyMargins() {
    layout()->setContentsMargins(m_desktop ? QMargins(ipx(2), ipx(8), ipx(2), ipx(8))
                                           : QMargins(ipx(16), ipx(16), ipx(16), ipx(16)));
}

// Sizes the field to its text within the limits of the current look. With a line spacing of 20 a
// line counts as 22, so one line on desktop is raised to 2 and gives 2 * 22 + 8 = 52, while 30
// lines are cut to 16 and give 360. Past the upper limit the height stays and the edit scrolls.
void ActivityDescriptionField::fitHeight() {
    const int minLines = m_desktop ? 2 : 3;
    const int maxLines = m_desktop ? 16 : 10;
    const double line = QFontMetricsF(m_edit->font()).lineSpacing() * 1.1;
    const int blocks = std::max(1, m_edit->document()->lineCount());
    const int lines = std::clamp(blocks, minLines, maxLines);
    m_field->setFixedHeight(int(lines * line + 8));
}

QString ActivityDescriptionField::text() const {
    return m_edit->toPlainText();
}

void ActivityDescriptionField::setText(const QString &text) {
    m_edit->setPlainText(text);
}

void ActivityDescriptionField::setError(std::optional<QString> message) {
    if (!message && m_error->isHidden()) return;
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
}

std::optional<QString> ActivityDescriptionField::error() const {
    if (m_error->isHidden()) return std::nullopt;
    return m_error->text();
}

void ActivityDescriptionField::retranslate() {
    m_field->setHintText(ActivityDetailTexts::forLocale(locale().name()).enterDescription);
}

namespace {

// One half of a date-time pill: icon and text, tappable only with an action.
class DateTimeSegment final : public KitWidget {
public:
    DateTimeSegment(AppIcon icon, QColor iconColor, QString text, std::function<void()> onTap, bool desktop,
                    QWidget *parent)
        : KitWidget(parent), m_icon(icon), m_iconColor(iconColor), m_text(std::move(text)),
          m_desktop(desktop) {
        // What the segment reads, for assistive tools and tests.
        setAccessibleName(m_text);
        // A dynamic property, since the class has no Q_OBJECT macro and so declares no property of
        // its own.
        setProperty("text", m_text);
        // Without an action the segment gets no focus policy, hand cursor or feedback, so Tab
        // passes it by; isTappable reads that from m_feedback.
        if (onTap) {
            setFocusPolicy(Qt::StrongFocus);
            setCursor(Qt::PointingHandCursor);
            m_feedback = new InstantPressedFeedback(this, {.onTap = std::move(onTap), .borderRadius = 16});
        }
    }
    QString text() const { return m_text; }
    bool isTappable() const { return m_feedback != nullptr; }
    // Adds up the same pieces paintEvent draws, so the two must change together. At scale 1 and
    // with text 60 wide, desktop gives 8 + 14 + 6 + 18 + 8 + 60 + 1 = 115 and compact 8 + 18 + 6 +
    // 8 + 60 + 1 = 101. The text is measured in its final font and is not scaled again; the extra
    // 1 makes up for what the cast to int cuts off.
    QSize sizeHint() const override {
        const double textWidth = QFontMetricsF(fontFor(theme().text.bodyMedium)).horizontalAdvance(m_text);
        const double icon = m_desktop ? 14 : 18;
        return QSize(int(px(8 + icon + 6 + (m_desktop ? 4 + 14 : 0) + 8) + textWidth + 1),
                     ipx(m_desktop ? 28 : 34));
    }

protected:
    // Draws from left to right with x as the running edge: icon, text, then on desktop the small
    // arrow. The focus ring goes first, beneath them.
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (hasFocus()) {
            painter.setPen(QPen(theme().primary, px(1.5)));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), px(14), px(14));
        }
        const double icon = m_desktop ? 14 : 18;
        double x = px(8);
        IconFonts::paint(painter, QRectF(x, 0, px(icon), height()), m_icon, m_iconColor, px(icon));
        x += px(icon + 6);
        painter.setFont(fontFor(theme().text.bodyMedium));
        painter.setPen(colors().textPrimary);
        const double textWidth = QFontMetricsF(painter.font()).horizontalAdvance(m_text) + 1;
        painter.drawText(QRectF(x, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
        if (m_desktop)
            IconFonts::paint(painter, QRectF(x + textWidth + px(4), 0, px(14), height()),
                             ActivityDetailIcons::kExpandMore, colors().textTertiary, px(14));
    }

private:
    AppIcon m_icon;
    QColor m_iconColor;
    QString m_text;
    bool m_desktop;
    InstantPressedFeedback *m_feedback = nullptr;
};

// The rounded pill holding the two segments with a divider between them.
class DateTimePill final : public KitWidget {
public:
    // Adding the segments to the row makes the pill their parent, so they may be created without
    // one. The divider is no widget: the row just leaves space for it and paintEvent draws it.
    DateTimePill(QWidget *date, QWidget *time, bool desktop, QWidget *parent) : KitWidget(parent) {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(ipx(4), ipx(4), ipx(4), ipx(4));
        row->setSpacing(ipx(4));
        row->addWidget(date);
        m_dividerHeight = desktop ? 20 : 24;
        row->addSpacing(ipx(1));
        row->addWidget(time);
        m_date = date;
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colors().separator(), 1));
        painter.setBrush(colors().popupSurface());
        // Half a pixel inwards puts the 1 wide outline on whole pixels, which keeps it sharp and
        // unclipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), px(20), px(20));
        // Read at paint time, because the date's width depends on its text. right() is the last
        // column inside the date, so a date at 4 with width 100 gives 103 and a divider at 105.5
        // at scale 1.
        const double x = m_date->geometry().right() + px(2.5);
        painter.fillRect(QRectF(x, (height() - px(m_dividerHeight)) / 2, 1, px(m_dividerHeight)),
                         colors().separator());
    }

private:
    QWidget *m_date;
    double m_dividerHeight;
};

} // namespace

// The periodicity outranks the date: a series reads "today" even when a date is stored. Otherwise
// a missing date gives the placeholder word.
QString ActivityDetailDateSection::dateTextFor(ActivityPeriodicity periodicity, std::optional<QDate> date,
                                               const ActivityDetailTexts &texts) {
    if (periodicity != ActivityPeriodicity::none) return texts.today;
    return date ? DateTimeText::dateText(date) : texts.date;
}

ActivityDetailDateSection::ActivityDetailDateSection(Values values, Callbacks callbacks, bool desktop,
                                                     QWidget *parent)
    : KitWidget(parent), m_desktop(desktop) {
    setObjectName(QStringLiteral("dateSection"));
    const ActivityDetailTexts &texts = ActivityDetailTexts::forLocale(locale().name());
    const bool series = values.periodicity != ActivityPeriodicity::none;
    // No time gives the placeholder; a set one uses the caller's format if there is one, else the
    // default. It captures by reference, which is fine as it is called within the constructor
    // alone.
    const auto timeText = [&](std::optional<QTime> time) {
        if (!time) return texts.time;
        return callbacks.formatTime ? callbacks.formatTime(*time) : DateTimeText::timeText(time);
    };
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const AppIcon timeIcon = desktop ? ActivityDetailIcons::kClock : ActivityDetailIcons::kHourglass;
    struct Card {
        QString title;
        AppIcon rowIcon;
        std::optional<QDate> date;
        std::optional<QTime> time;
        std::function<void()> onDate;
        std::function<void()> onTime;
    };
    const Card cards[] = {
        {texts.start, ActivityDetailIcons::kPlay, values.dueDate, values.dueTime, callbacks.onSelectDate,
         callbacks.onSelectTime},
        {texts.end, ActivityDetailIcons::kStop, values.endDate, values.endTime, callbacks.onSelectEndDate,
         callbacks.onSelectEndTime},
    };
    bool first = true;
    for (const Card &card : cards) {
        if (!first) {
            // A bare widget that just reserves one pixel; paintEvent finds it by its object name
            // and draws the line.
            auto *divider = new QWidget(this);
            divider->setFixedHeight(1);
            divider->setObjectName(QStringLiteral("divider"));
            column->addWidget(divider);
        }
        first = false;
        // For a series an empty function makes the date inert, while the time below keeps its
        // action.
        auto *date = new DateTimeSegment(ActivityDetailIcons::kEvent, colors().accentOrange,
                                         dateTextFor(values.periodicity, card.date, texts),
                                         series ? std::function<void()>() : card.onDate, desktop, nullptr);
        auto *time = new DateTimeSegment(timeIcon, colors().accentBlue, timeText(card.time), card.onTime,
                                         desktop, nullptr);
        date->setObjectName(card.title == texts.start ? QStringLiteral("startDate")
                                                      : QStringLiteral("endDate"));
        time->setObjectName(card.title == texts.start ? QStringLiteral("startTime")
                                                      : QStringLiteral("endTime"));
        // The order is start date, start time, end date, end time, which segments() promises to
        // its callers.
        m_segments << date << time;
        auto *pill = new DateTimePill(date, time, desktop, nullptr);
        ActivityDetailRow::Content content;
        content.desktop = desktop;
        content.label = card.title;
        if (desktop) {
            content.icon = card.rowIcon;
            content.iconColor = colors().accentOrange;
        } else {
            content.boldLabel = true;
        }
        content.chevron = false;
        // The row gets no actions of its own and no chevron: taps belong to the two segments in
        // the pill.
        auto *row = new ActivityDetailRow(content, {}, this);
        row->setTrailing(pill);
        column->addWidget(row);
    }
}

void ActivityDetailDateSection::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QColor line = faded(colors().separator(), FadeLevel::half);
    // Direct children only, so a widget of the same name deeper in a row is not picked up with
    // coordinates relative to another parent.
    for (QWidget *divider : findChildren<QWidget *>(QStringLiteral("divider"), Qt::FindDirectChildrenOnly)) {
        const double inset = m_desktop ? 0 : px(8);
        painter.fillRect(QRectF(divider->x() + inset, divider->y(), divider->width() - 2 * inset, 1), line);
    }
}
