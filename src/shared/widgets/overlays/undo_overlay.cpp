/*
 * Builds the body of the undo plate and paints its countdown, text and button by hand. `create`
 * hands the plate a factory for the body, whose undo callback runs the caller's action, if there
 * is one, and then dismisses the plate. A five-second animation serves as the clock: each tick
 * repaints, and the painting turns its value back into milliseconds for the ring and the number.
 * One button rectangle serves painting, clicks, cursor and tooltip, and the height calculation has
 * to match the painted layout.
 */
#include "shared/widgets/overlays/undo_overlay.h"

#include "app/theme/fade_level.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/notification_plate.h"
#include "shared/widgets/text_lines.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

using namespace std::chrono_literals;

namespace UndoOverlay {

NotificationPlate *create(QString message, std::function<void()> onUndo, std::function<void()> onDismissed,
                          QColor color) {
    // The 5000 ms here, in the countdown and in ringValue are separate numbers that must agree, or
    // the ring would not match the time given to the plate.
    return new NotificationPlate(
        color, 5000ms,
        [message = std::move(message), onUndo = std::move(onUndo), color](NotificationPlate *plate,
                                                                          std::function<void()> dismiss) {
            return new UndoContent(
                message, color,
                [onUndo, dismiss] {
                    if (onUndo) onUndo();
                    dismiss();
                },
                plate);
        },
        std::move(onDismissed));
}

} // namespace UndoOverlay

UndoContent::UndoContent(QString message, QColor color, std::function<void()> onUndo, QWidget *parent)
    : KitWidget(parent), m_message(std::move(message)), m_color(color), m_onUndo(std::move(onUndo)),
      m_countdown(5000ms) {
    connect(&m_countdown, &AnimationController::ticked, this, qOverload<>(&QWidget::update));
    // Without tracking, move events would come only with a button held, and the cursor would not
    // change on hover.
    setMouseTracking(true);
    // The clock starts at construction, not when the widget is first shown.
    m_countdown.forward();
}

void UndoContent::undo() {
    if (m_onUndo) m_onUndo();
}

double UndoContent::ringValue(qint64 elapsedMs) {
    // 1250 ms gives 0.75; times past 5000 ms stay at 0.
    return std::clamp(1.0 - double(elapsedMs) / 5000.0, 0.0, 1.0);
}

int UndoContent::secondsShown(qint64 elapsedMs) {
    const double remaining = 5.0 * ringValue(elapsedMs);
    // Rounds to the nearest second, not up: 400 ms leaves 4.6 and shows 5, 600 ms leaves 4.4 and
    // shows 4, and 4600 ms already shows 0.
    return static_cast<int>(std::floor(remaining + 0.5));
}

double UndoContent::badgeSize() const {
    return px(sizeClass() == WindowSizeClass::compact ? 36 : 40);
}
double UndoContent::gap() const {
    return px(sizeClass() == WindowSizeClass::compact ? 12 : 16);
}

QString UndoContent::undoLabel() const {
    return l10n()->undoAction();
}

QSizeF UndoContent::undoButtonSize() const {
    // The painting sets this same font for the label; changing only one of them would make the
    // button's width wrong.
    const QFont font = fontFor(theme().text.bodySmall.withWeight(700).withLetterSpacing(0.5));
    const double label = QFontMetricsF(font).horizontalAdvance(undoLabel());
    return {px(12) + px(18) + px(6) + label + px(12), px(34)};
}

QRectF UndoContent::undoButtonRect() const {
    const QSizeF size = undoButtonSize();
    return QRectF(width() - size.width(), (height() - size.height()) / 2, size.width(), size.height());
}

int UndoContent::heightForWidth(int width) const {
    // The same width the painting leaves between badge and button: 400 wide with a badge of 36,
    // gaps of 12 and a button of 88 leaves 252. If the two differ, the text may wrap into more
    // lines than the height allows for.
    const double textWidth = width - badgeSize() - 2 * gap() - undoButtonSize().width();
    const double lines = double(wrapLines(m_message, fontFor(theme().text.bodyMedium), textWidth, 2).size());
    const double column = theme().text.labelMedium.lineHeightPx(scale()) + px(4) +
                          lines * theme().text.bodyMedium.lineHeightPx(scale());
    return qRound(std::max({badgeSize(), column, undoButtonSize().height()}));
}

void UndoContent::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qint64 elapsed = qRound64(m_countdown.value() * 5000);

    const double badge = badgeSize();
    const QRectF badgeRect(0, (height() - badge) / 2, badge, badge);
    const double stroke = px(3);
    // The pen is centred on the outline, so without this inset of half a stroke the ring would
    // spill out of the badge.
    const QRectF ring = badgeRect.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(faded(m_color, FadeLevel::wash), stroke));
    painter.drawEllipse(ring);
    // From the top, clockwise, as every ring of the program fills.
    painter.setPen(QPen(m_color, stroke, Qt::SolidLine, Qt::FlatCap));
    // Qt counts arcs in sixteenths of a degree from three o'clock, counterclockwise when positive,
    // so 90 * 16 is the top and a negative span runs clockwise. A value of 0.75 gives -4320, which
    // is 270 degrees.
    painter.drawArc(ring, 90 * 16, -qRound(ringValue(elapsed) * 360 * 16));
    painter.setFont(fontFor(theme().text.titleLarge.withWeight(700)));
    painter.drawText(badgeRect, Qt::AlignCenter, QString::number(secondsShown(elapsed)));

    const QRectF button = undoButtonRect();
    const double left = badge + gap();
    const double textWidth = button.left() - gap() - left;
    const TextStyle label = theme().text.labelMedium.withColor(m_color).withLetterSpacing(0.5);
    const TextStyle body = theme().text.bodyMedium.withColor(colors().textPrimary);
    const QStringList lines = wrapLines(m_message, fontFor(body), textWidth, 2);
    const double labelHeight = label.lineHeightPx(scale());
    const double bodyHeight = body.lineHeightPx(scale());
    double y = (height() - (labelHeight + px(4) + double(lines.size()) * bodyHeight)) / 2;
    painter.setFont(fontFor(label));
    painter.setPen(label.color);
    painter.drawText(QRectF(left, y, textWidth, labelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     l10n()->statusCompleted());
    y += labelHeight + px(4);
    painter.setFont(fontFor(body));
    painter.setPen(body.color);
    for (const QString &line : lines) {
        painter.drawText(QRectF(left, y, textWidth, bodyHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += bodyHeight;
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawRoundedRect(button, px(12), px(12));
    if (m_undoPressed) {
        // Laid over the button's colour but before the icon and label, so the press does not tint
        // them.
        painter.setBrush(colors().pressedHighlight);
        painter.drawRoundedRect(button, px(12), px(12));
    }
    const QRectF icon(button.left() + px(12), button.top(), px(18), button.height());
    IconFonts::paint(painter, icon, AppIcons::kUndo, Qt::white, px(18));
    painter.setFont(fontFor(theme().text.bodySmall.withWeight(700).withLetterSpacing(0.5)));
    painter.setPen(Qt::white);
    painter.drawText(
        QRectF(icon.right() + px(6), button.top(), button.right() - icon.right(), button.height()),
        Qt::AlignLeft | Qt::AlignVCenter, undoLabel());
}

bool UndoContent::event(QEvent *event) {
    // Handled here because the tooltip belongs to the button alone; the rectangle passed along
    // lets Qt hide it once the pointer leaves the button.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (undoButtonRect().contains(help->pos())) {
            const auto texts = l10n();
            QToolTip::showText(
                help->globalPos(),
                texts->withShortcut(undoLabel(),
                                    QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText)),
                this, undoButtonRect().toAlignedRect());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return KitWidget::event(event);
}

void UndoContent::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !undoButtonRect().contains(event->position())) return;
    m_undoPressed = true;
    update(undoButtonRect().toAlignedRect());
}

void UndoContent::mouseMoveEvent(QMouseEvent *event) {
    setCursor(undoButtonRect().contains(event->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void UndoContent::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_undoPressed) return;
    // Cleared before undo, which may dismiss the plate; that call comes last, so nothing here
    // touches the widget after it.
    m_undoPressed = false;
    update(undoButtonRect().toAlignedRect());
    // A tap is a press and a release on the button.
    if (undoButtonRect().contains(event->position())) undo();
}
