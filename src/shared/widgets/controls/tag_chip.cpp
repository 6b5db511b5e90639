/*
 * Paints a tag's name on a small rounded tint of the tag's colour. The background is a blend
 * between two stored fills, m_fromFill and m_shownFill, at the progress of m_fade, whose ticks
 * request repaints. setTag and environmentChanged update those fills, so a change to how fillColor
 * works reaches the screen only through them.
 */
#include "shared/widgets/controls/tag_chip.h"

#include "app/theme/app_colors.h"
#include "shared/widgets/argb_color.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace std::chrono_literals;

namespace {

constexpr double kRadius = 8;
constexpr double kHorizontalPadding = 8;
constexpr double kVerticalPadding = 3;
constexpr double kDarkTint = 0.22;
constexpr double kLightTint = 0.12;

} // namespace

TagChip::TagChip(Tag tag, QWidget *parent) : KitWidget(parent), m_tag(std::move(tag)), m_fade(150ms) {
    // Mouse events go to whatever lies beneath, so a chip on a tappable card does not block the
    // card's presses.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&m_fade, &AnimationController::ticked, this, qOverload<>(&QWidget::update));
    m_shownFill = fillColor();
    m_fromFill = m_shownFill;
    // Progress 1 means the blend is complete, so the first paint shows the tag's own fill.
    m_fade.setValue(1);
}

void TagChip::setTag(Tag tag) {
    // This is the same blend paintEvent draws, so the new start colour is the one on screen. It
    // must be taken before m_shownFill is overwritten.
    m_fromFill = blendColors(m_fromFill, m_shownFill, m_fade.value());
    m_tag = std::move(tag);
    m_shownFill = fillColor();
    m_fade.forward();
    // The size hint depends on the tag's name, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QColor TagChip::fillColor() const {
    QColor color = colorFromArgb(m_tag.color());
    // Scales the colour's own alpha instead of replacing it: an opaque tag gets 0.22 in a dark
    // look, a half-transparent one 0.11.
    color.setAlphaF(color.alphaF() * float(theme().isDark ? kDarkTint : kLightTint));
    return color;
}

QColor TagChip::textColor() const {
    return theme().isDark ? QColor(Qt::white) : colors().textPrimary;
}

QFont TagChip::labelFont() const {
    return fontFor(TextStyle{.size = 11, .weight = 500, .letterSpacing = 0.1});
}

QSize TagChip::sizeHint() const {
    const QFontMetricsF metrics(labelFont());
    return QSize(qCeil(metrics.horizontalAdvance(m_tag.name()) + 2 * px(kHorizontalPadding)),
                 qCeil(metrics.height() + 2 * px(kVerticalPadding)));
}

// Both ends get the same fill, so a fade still under way has no old colour left to show.
void TagChip::environmentChanged() {
    // A change of look moves the tint at once.
    m_shownFill = m_fromFill = fillColor();
    KitWidget::environmentChanged();
}

void TagChip::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(blendColors(m_fromFill, m_shownFill, m_fade.value()));
    painter.drawRoundedRect(rect(), px(kRadius), px(kRadius));
    painter.setFont(labelFont());
    painter.setPen(textColor());
    // Keeps the side paddings free of text; in a chip squeezed below its hint the name is elided
    // within this width. The extra 0.5 below keeps tiny rounding differences from eliding a name
    // that fits.
    const QRectF inner = QRectF(rect()).adjusted(px(kHorizontalPadding), 0, -px(kHorizontalPadding), 0);
    painter.drawText(
        inner, Qt::AlignCenter | Qt::TextSingleLine,
        QFontMetricsF(labelFont()).elidedText(m_tag.name(), Qt::ElideRight, inner.width() + 0.5));
}
