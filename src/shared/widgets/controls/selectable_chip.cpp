/*
 * Draws a label on a pill tinted with the given colour and leaves presses to the feedback object
 * made in the constructor, which receives the tap action. The size hint and the painting both take
 * their font from labelFont, so the measured pill fits the text it shows. With a fixed size
 * policy, layouts give it just that hint.
 */
#include "shared/widgets/controls/selectable_chip.h"

#include "app/theme/fade_level.h"
#include "shared/widgets/instant_pressed_feedback.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double kHorizontalPadding = 10;
constexpr double kVerticalPadding = 5;

} // namespace

SelectableChip::SelectableChip(QString label, QColor color, std::function<void()> onTap, bool selected,
                               QWidget *parent)
    : KitWidget(parent), m_label(std::move(label)), m_color(std::move(color)), m_selected(selected),
      m_feedback(new InstantPressedFeedback(this, {.onTap = std::move(onTap), .borderRadius = 999})) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QFont SelectableChip::labelFont() const {
    return fontFor(theme().text.labelSmall.withWeight(600));
}

QSize SelectableChip::sizeHint() const {
    const QFontMetricsF metrics(labelFont());
    // Rounds up so the label keeps its full width: 40.3 px of text at scale 1 gives 60.3, so the
    // chip is 61 wide.
    return QSize(qCeil(metrics.horizontalAdvance(m_label) + 2 * px(kHorizontalPadding)),
                 qCeil(metrics.height() + 2 * px(kVerticalPadding)));
}

void SelectableChip::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faded(m_color, FadeLevel::medium));
    // Half the actual height makes the ends full semicircles at any scale.
    const double radius = height() / 2.0;
    painter.drawRoundedRect(rect(), radius, radius);
    if (hasFocus()) {
        // Clears the fill brush first; otherwise the ring's shape would be filled too and darken
        // the translucent tint.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(Qt::white), px(1.5)));
        painter.drawRoundedRect(QRectF(rect()).adjusted(px(1), px(1), -px(1), -px(1)), radius - px(1),
                                radius - px(1));
    }
    painter.setFont(labelFont());
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_label);
}
