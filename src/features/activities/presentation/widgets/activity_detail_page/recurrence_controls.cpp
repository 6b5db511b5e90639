/*
 * Paints and drives the controls of the recurrence editors: a pill or chip row with one choice,
 * numbered circles that toggle, and a number field between two step buttons. The first two cache
 * or recompute their pieces' rectangles, and painting and hit-testing share them. A click or key
 * only reports through the host's callback; the shown selection changes when the host calls select
 * or setSelected. The stepper is made of child widgets and paints just the pill and dividers
 * behind them, leaving typed text to RecurrenceRulesView::parseTypedNumber. Several callbacks are
 * copied to a local before the call, so the callable outlives a call that destroys the widget or
 * replaces the callback.
 */
#include "features/activities/presentation/widgets/activity_detail_page/recurrence_controls.h"

#include "app/theme/fade_level.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_icons.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_row.h"
#include "features/activities/presentation/widgets/activity_detail_page/recurrence_rules_view.h"
#include "shared/widgets/squeeze_caret_field.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

#include <cmath>
#include <utility>

using namespace std::chrono_literals;

SegmentedPill::SegmentedPill(QList<Segment> segments, int selected, std::function<void(int)> onChanged,
                             bool chips, QWidget *parent)
    : KitWidget(parent), m_segments(std::move(segments)), m_selected(selected),
      m_onChanged(std::move(onChanged)), m_chips(chips), m_slide(180ms) {
    setFocusPolicy(Qt::StrongFocus);
    // Begins at the end of the slide, so tintProgress reads 1 while nothing has moved yet.
    m_slide.setValue(1);
    connect(&m_slide, &AnimationController::ticked, this, [this] { update(); });
    // paintEvent interpolates only while the controller runs, so a repaint at the finish puts the
    // tint at rest on the selected segment.
    connect(&m_slide, &AnimationController::finished, this, [this] { update(); });
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// m_selected must already hold the new value, because the slide runs from `previous` towards it.
// An unknown or unchanged value leaves the tint where it is.
void SegmentedPill::animateFrom(int previous) {
    if (previous == m_selected || indexOf(previous) < 0) return;
    m_previous = previous;
    m_slide.forward();
}

// The new value is stored before animateFrom, which returns early when both values are equal.
// m_onChanged is not called, so a host may call this from its own callback without a loop.
void SegmentedPill::select(int value) {
    const int before = m_selected;
    m_selected = value;
    animateFrom(before);
    update();
}

// The first match wins if two segments share a value; -1 means no such segment, which painting
// treats as nothing selected.
int SegmentedPill::indexOf(int value) const {
    for (int i = 0; i < m_segments.size(); ++i)
        if (m_segments[i].value == value) return i;
    return -1;
}

// Measured at weight 600, the weight of the selected label, so a segment needs no more room once
// it is chosen. At scale 1, labels 40 and 60 wide give 8 + 64 + 84 = 156 for the pill and 72 + 92
// = 164 for chips. The chips' sum counts one gap more than relayout uses, and centring splits that
// spare room.
QSize SegmentedPill::sizeHint() const {
    const QFontMetricsF metrics(fontFor(theme().text.bodySmall.withWeight(600)));
    double width = m_chips ? 0 : px(8);
    for (const Segment &segment : m_segments)
        width += metrics.horizontalAdvance(segment.label) + px(24) + (m_chips ? px(8) : 0);
    return QSize(int(std::ceil(width)), ipx(m_chips ? 32 : 36));
}

void SegmentedPill::resizeEvent(QResizeEvent *) {
    relayout();
}

// Gives each segment its natural width, or the same share of it when room is short. At scale 1, a
// pill 158 wide has 150 of room; natural widths 100, 60 and 40 add up to 200, so the factor is
// 0.75 and they become 75, 45 and 30.
void SegmentedPill::relayout() {
    m_rects.clear();
    const QFontMetricsF metrics(fontFor(theme().text.bodySmall.withWeight(600)));
    QList<double> widths;
    double total = 0;
    for (const Segment &segment : m_segments) {
        widths.append(metrics.horizontalAdvance(segment.label) + px(24));
        total += widths.last();
    }
    const double inset = m_chips ? 0 : px(4);
    const double gap = m_chips ? px(8) : 0;
    const double room = width() - 2 * inset - gap * (m_segments.size() - 1);
    // Segments shrink alike when the row is short of room.
    const double factor = total > room && total > 0 ? room / total : 1;
    // Spare room centres the chips; in the pill it stays to the right of the last segment.
    double x = inset + (m_chips ? std::max(0.0, (room - total * factor) / 2) : 0);
    for (double w : widths) {
        m_rects.append(QRectF(x, inset, w * factor, height() - 2 * inset));
        x += w * factor + gap;
    }
}

// An index out of range, such as -1 from indexOf, gives an empty rectangle, so paintEvent can ask
// for a selection that is not there.
QRectF SegmentedPill::segmentRect(int index) const {
    return m_rects.value(index);
}

void SegmentedPill::paintEvent(QPaintEvent *) {
    // Without a rectangle for each segment the boxes below would be empty, so a missing layout is
    // made up here.
    if (m_rects.size() != m_segments.size()) relayout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColors &c = colors();
    const QColor accent = c.accentOrange;
    if (!m_chips) {
        painter.setPen(QPen(hasFocus() ? theme().primary : c.separator(), hasFocus() ? px(1.5) : 1));
        painter.setBrush(c.popupSurface());
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), px(20), px(20));
    }
    const int selected = indexOf(m_selected);
    QRectF tint = segmentRect(selected);
    // Left edge and width move together, so the tint also grows or shrinks on its way. From left
    // 4, width 60 to left 64, width 100, halfway gives left 34, width 80. Only the pill draws this
    // tint; chips switch at once.
    if (m_previous && indexOf(*m_previous) >= 0 && m_slide.isRunning()) {
        const QRectF from = segmentRect(indexOf(*m_previous));
        const double t = m_slide.value();
        tint = QRectF(from.left() + (tint.left() - from.left()) * t, tint.top(),
                      from.width() + (tint.width() - from.width()) * t, tint.height());
    }
    for (int i = 0; i < m_segments.size(); ++i) {
        const QRectF box = segmentRect(i);
        if (m_chips) {
            painter.setPen(QPen(i == selected ? accent : c.separator(), 1));
            painter.setBrush(i == selected ? faded(accent, FadeLevel::wash) : c.popupSurface());
            painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), px(20), px(20));
        }
    }
    // Drawn before the labels so the text stays on top of it.
    if (!m_chips && selected >= 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(faded(accent, FadeLevel::wash));
        painter.drawRoundedRect(tint, px(16), px(16));
    }
    for (int i = 0; i < m_segments.size(); ++i) {
        const bool on = i == selected;
        painter.setFont(fontFor(theme().text.bodySmall.withWeight(on ? 600 : 400)));
        painter.setPen(on ? accent : c.textPrimary);
        const QRectF box = segmentRect(i);
        // A label wider than its segment is scaled down to fit, never cut.
        const double textWidth = QFontMetricsF(painter.font()).horizontalAdvance(m_segments[i].label);
        // Scaling happens about the centre of the box, so the text rectangle is divided by the
        // same factor to still cover the box. A label 80 wide in a box of 60 gives 0.75, and 60 /
        // 0.75 = 80 is just the room the text needs.
        const double shrink = textWidth > box.width() && textWidth > 0 ? box.width() / textWidth : 1;
        painter.save();
        painter.translate(box.center());
        painter.scale(shrink, shrink);
        painter.drawText(QRectF(-box.width() / 2 / shrink, -box.height() / 2 / shrink, box.width() / shrink,
                                box.height() / shrink),
                         Qt::AlignCenter, m_segments[i].label);
        painter.restore();
    }
    // The pill shows focus in its outline. Chips have no common outline, so the ring goes around
    // the selected chip, and nothing is ringed without a selection.
    if (m_chips && hasFocus() && selected >= 0) {
        painter.setPen(QPen(theme().primary, px(1.5)));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(segmentRect(selected).adjusted(-1, -1, 1, 1), px(20), px(20));
    }
}

namespace {

// Edges count as inside, so a point on the border of two touching segments belongs to the earlier
// one, and a point in a gap to none. Circles are hit by their bounding squares, corners included.
std::optional<int> pieceAt(const QList<QRectF> &rects, QPointF point) {
    for (int i = 0; i < rects.size(); ++i)
        if (rects[i].contains(point)) return i;
    return std::nullopt;
}

// A click: pressed and let go with the primary button on the same piece.
std::optional<int> clickedPiece(const QList<QRectF> &rects, QMouseEvent *event, std::optional<int> &pressed) {
    // The press is forgotten whatever the outcome, so it cannot pair with a later release.
    const std::optional<int> down = std::exchange(pressed, std::nullopt);
    if (event->button() != Qt::LeftButton || !down) return std::nullopt;
    const std::optional<int> up = pieceAt(rects, event->position());
    // A release outside all pieces is empty and never equals `down`, which holds a value here.
    return up == down ? up : std::nullopt;
}

} // namespace

void SegmentedPill::mousePressEvent(QMouseEvent *event) {
    // Accepting keeps the press from going on to the parent widget.
    event->accept();
    // A press with another button clears a primary press still in progress, so that click is
    // dropped.
    m_pressed = event->button() == Qt::LeftButton ? pieceAt(m_rects, event->position()) : std::nullopt;
}

void SegmentedPill::mouseReleaseEvent(QMouseEvent *event) {
    const std::optional<int> i = clickedPiece(m_rects, event, m_pressed);
    if (i && m_onChanged) {
        auto report = m_onChanged;
        report(m_segments[*i].value);
    }
}

// Arrows report the neighbour and stop at the ends, where the end segment is reported again. With
// nothing selected the index is -1, and both arrows as well as Enter or Space arrive at the first
// segment. Other keys go to the base class.
void SegmentedPill::keyPressEvent(QKeyEvent *event) {
    const int index = indexOf(m_selected);
    int next = index;
    if (event->key() == Qt::Key_Left)
        next = std::max(0, index - 1);
    else if (event->key() == Qt::Key_Right)
        next = std::min(int(m_segments.size()) - 1, index + 1);
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        next = std::max(0, index);
    else
        return KitWidget::keyPressEvent(event);
    if (next >= 0 && m_onChanged) {
        auto report = m_onChanged;
        report(m_segments[next].value);
    }
}

CircleDayPicker::CircleDayPicker(int count, QList<int> selected, std::function<QString(int)> labelOf,
                                 std::function<void(int)> onToggle, bool desktop, QWidget *parent)
    : KitWidget(parent), m_count(count), m_selected(std::move(selected)), m_labelOf(std::move(labelOf)),
      m_onToggle(std::move(onToggle)), m_desktop(desktop) {
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Lets the enclosing layout ask heightForWidth, since the number of lines depends on the width
    // given.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The keyboard starts at the first listed selection, or at 1 when there is none.
    if (!m_selected.isEmpty()) m_focused = m_selected.first();
}

// The lists are compared in order, so the same numbers in another order still count as a change
// and repaint. The keyboard position stays where it was.
void CircleDayPicker::setSelected(QList<int> selected) {
    if (selected == m_selected) return;
    m_selected = std::move(selected);
    update();
}

// Places the circles line by line, each line centred by itself. One spacing is added to the width
// because the last circle of a line needs none after it. At scale 1 and not desktop, a width of
// 328 gives (328 + 8) / 48 = 7 per line. Of 31 circles the fifth line holds 3, is 136 wide and
// starts at (328 - 136) / 2 = 96. At least one circle goes on a line, however narrow the widget.
QList<QRectF> CircleDayPicker::layoutFor(double width) const {
    const double diameter = px(m_desktop ? 36 : 40);
    const double spacing = px(m_desktop ? 6 : 8);
    const int perLine = std::max(1, int((width + spacing) / (diameter + spacing)));
    QList<QRectF> rects;
    for (int i = 0; i < m_count; ++i) {
        const int line = i / perLine;
        const int inLine = std::min(perLine, m_count - line * perLine);
        const double lineWidth = inLine * diameter + (inLine - 1) * spacing;
        const double x0 = (width - lineWidth) / 2;
        rects.append(QRectF(x0 + (i % perLine) * (diameter + spacing), line * (diameter + spacing), diameter,
                            diameter));
    }
    return rects;
}

// Asks for seven circles per line, or fewer if there are fewer. The spacing after the last one
// stays in the width as slack for the cut to a whole number.
QSize CircleDayPicker::sizeHint() const {
    const double diameter = px(m_desktop ? 36 : 40);
    const double spacing = px(m_desktop ? 6 : 8);
    const double width = std::min(7, m_count) * (diameter + spacing);
    return QSize(int(width), heightForWidth(int(width)));
}

// The last circle is always on the lowest line, so its bottom is the height: five lines of 40 with
// spacing 8 give 4 * 48 + 40 = 232.
int CircleDayPicker::heightForWidth(int width) const {
    const QList<QRectF> rects = layoutFor(width);
    return rects.isEmpty() ? 0 : int(std::ceil(rects.last().bottom()));
}

// Numbers start at 1 and list positions at 0; a number out of range gives an empty rectangle.
QRectF CircleDayPicker::circleRect(int number) const {
    return layoutFor(width()).value(number - 1);
}

void CircleDayPicker::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColors &c = colors();
    const QList<QRectF> rects = layoutFor(width());
    painter.setFont(fontFor(theme().text.labelMedium));
    for (int i = 0; i < rects.size(); ++i) {
        const int number = i + 1;
        const bool on = m_selected.contains(number);
        const QRectF box = rects[i].adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(on ? c.accentOrange : c.separator(), 1));
        painter.setBrush(on ? QBrush(c.accentOrange) : Qt::NoBrush);
        painter.drawEllipse(box);
        // The ring marks the keyboard position, which is separate from the selection: arrows move
        // it without toggling anything.
        if (hasFocus() && number == m_focused) {
            painter.setPen(QPen(theme().primary, px(2)));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(box.adjusted(-2, -2, 2, 2));
        }
        painter.setPen(on ? QColor(Qt::white) : c.textPrimary);
        painter.drawText(rects[i], Qt::AlignCenter, m_labelOf ? m_labelOf(number) : QString::number(number));
    }
}

void CircleDayPicker::mousePressEvent(QMouseEvent *event) {
    event->accept();
    m_pressed =
        event->button() == Qt::LeftButton ? pieceAt(layoutFor(width()), event->position()) : std::nullopt;
}

void CircleDayPicker::mouseReleaseEvent(QMouseEvent *event) {
    const std::optional<int> i = clickedPiece(layoutFor(width()), event, m_pressed);
    if (i && m_onToggle) {
        // The keyboard position follows the mouse, so the arrows go on from the circle clicked
        // last.
        m_focused = *i + 1;
        auto toggle = m_onToggle;
        toggle(*i + 1);
    }
}

// Arrows stop at 1 and at m_count instead of wrapping. Toggling returns without a repaint, because
// setSelected repaints when the host changes the selection.
void CircleDayPicker::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Left:
        m_focused = std::max(1, m_focused - 1);
        break;
    case Qt::Key_Right:
        m_focused = std::min(m_count, m_focused + 1);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_onToggle) {
            auto toggle = m_onToggle;
            toggle(m_focused);
        }
        return;
    default:
        return KitWidget::keyPressEvent(event);
    }
    update();
}

// The ring is drawn only while the picker has focus, so gaining or losing it needs a repaint.
void CircleDayPicker::focusInEvent(QFocusEvent *event) {
    KitWidget::focusInEvent(event);
    update();
}

void CircleDayPicker::focusOutEvent(QFocusEvent *event) {
    KitWidget::focusOutEvent(event);
    update();
}

// The buttons report -1 or +1 and leave the field alone; the host works out the new number and
// shows it with setText.
RecurrenceStepperPill::RecurrenceStepperPill(QString text, QString unitLabel, std::function<void(int)> onStep,
                                             std::function<void(int)> onChanged, bool desktop,
                                             std::optional<double> fieldWidth, QWidget *parent)
    : KitWidget(parent) {
    const double button = desktop ? 28 : 30;
    const double icon = desktop ? 14 : 16;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(ipx(4), ipx(2), ipx(10), ipx(2));
    row->setSpacing(ipx(4));
    // Both buttons start without a parent and get this widget as theirs when the row takes them
    // in.
    auto *minus = new ActivityDetailIconButton(ActivityDetailIcons::kRemove, button, icon, [onStep] {
        if (onStep) onStep(-1);
    });
    minus->setObjectName(QStringLiteral("minus"));
    minus->setIconColor(colors().textPrimary);
    auto *plus = new ActivityDetailIconButton(ActivityDetailIcons::kAdd, button, icon, [onStep] {
        if (onStep) onStep(+1);
    });
    plus->setObjectName(QStringLiteral("plus"));
    plus->setIconColor(colors().textPrimary);
    m_minus = minus;
    m_plus = plus;
    m_line = new QLineEdit(text);
    m_line->setObjectName(QStringLiteral("number"));
    m_line->setAlignment(Qt::AlignCenter);
    // Empty text has to pass, or the last digit could not be deleted. Zero and overlong numbers
    // pass too, and parseTypedNumber drops them later.
    m_line->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_line));
    m_line->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    TextStyle style = theme().text.bodyLarge.withColor(colors().textPrimary);
    style.lineHeight = 1.0;
    auto *field = new SqueezeCaretField(
        m_line, {.style = style, .caretColor = colors().textPrimary, .caretHeight = 18}, this);
    field->setFixedWidth(ipx(fieldWidth.value_or(desktop ? 24 : 28)));
    // textEdited is emitted for the user's edits but not for setText, so a number set by the host
    // is not reported back to it.
    connect(m_line, &QLineEdit::textEdited, this, [this, onChanged](const QString &typed) {
        // The text first: whatever the number's change redraws then shows these digits.
        if (m_onTextEdited) {
            auto edited = m_onTextEdited;
            edited(typed);
        }
        if (const auto value = RecurrenceRulesView::parseTypedNumber(typed); value && onChanged)
            onChanged(*value);
    });
    m_unit = new QLabel(unitLabel, this);
    m_unit->setObjectName(QStringLiteral("unit"));
    m_unit->setFont(fontFor(theme().text.bodySmall));
    row->addWidget(minus);
    row->addSpacing(ipx(4));
    row->addWidget(field);
    row->addSpacing(ipx(4));
    row->addWidget(plus);
    row->addWidget(m_unit);
    if (unitLabel.isEmpty()) m_unit->hide();
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void RecurrenceStepperPill::setText(const QString &text) {
    if (m_line->text() != text) m_line->setText(text);
}

void RecurrenceStepperPill::setUnitLabel(const QString &unitLabel) {
    if (m_unit->text() == unitLabel) return;
    m_unit->setText(unitLabel);
    // A hidden label takes no room in the row, so the pill narrows when there is no unit.
    m_unit->setVisible(!unitLabel.isEmpty());
    updateGeometry();
}

void RecurrenceStepperPill::setOnTextEdited(std::function<void(const QString &)> onTextEdited) {
    m_onTextEdited = std::move(onTextEdited);
}

void RecurrenceStepperPill::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors().separator(), 1));
    painter.setBrush(colors().popupSurface());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), px(20), px(20));
    const QColor line = faded(colors().separator(), FadeLevel::soft);
    for (QWidget *button : {m_minus, m_plus}) {
        // Each divider stands 4 px from its button on the side of the field: to the right of
        // minus, to the left of plus.
        const double x =
            button == m_minus ? button->geometry().right() + px(4) : button->geometry().left() - px(4);
        painter.fillRect(QRectF(x, (height() - px(16)) / 2, 1, px(16)), line);
    }
}
