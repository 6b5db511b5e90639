/*
 * Draws a rounded surface around one child widget and keeps the inset, corner radius and press
 * highlight in step with the window size class. The constructor puts the child in a box layout and
 * adds press feedback only for a tap action; applyMetrics then sets the measures, and runs again
 * on an environment change. Painting looks up its colours and radius each time, so nothing drawn
 * is cached.
 */
#include "shared/widgets/content_card.h"

#include "shared/widgets/instant_pressed_feedback.h"
#include "shared/widgets/responsive_context.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {
// The transparent border a plain card keeps: it only insets the content.
constexpr double kPlainBorder = 0.8;
} // namespace

ContentCard::ContentCard(QWidget *child, QWidget *parent) : ContentCard(child, Options{}, parent) {}

ContentCard::ContentCard(QWidget *child, Options options, QWidget *parent)
    : KitWidget(parent), m_child(child), m_options(std::move(options)) {
    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(child);
    // Stays null without a tap action, so its users must check it. It has to exist before
    // applyMetrics, which gives it radius and highlight.
    if (m_options.onTap) m_feedback = new InstantPressedFeedback(this, {.onTap = m_options.onTap});
    applyMetrics();
}

double ContentCard::radiusFor(WindowSizeClass sizeClass) {
    return sizeClass == WindowSizeClass::compact ? 20 : 16;
}

QColor ContentCard::pressHighlightFor(const QWidget *context) {
    QColor highlight = InstantPressedFeedback::defaultHighlightColor(context);
    highlight.setAlphaF(ResponsiveContext::sizeClass(context) == WindowSizeClass::compact ? 0.08f : 0.06f);
    return highlight;
}

void ContentCard::applyMetrics() {
    const bool compact = sizeClass() == WindowSizeClass::compact;
    const QMarginsF padding =
        m_options.padding.value_or(compact ? QMarginsF(16, 8, 16, 8) : QMarginsF(12, 6, 12, 6));
    const bool plain = !m_options.showBorder && (!m_options.color || *m_options.color == colors().surface);
    // The border adds to the padding: on a compact window the left inset is 16 + 0.8 for a plain
    // card, 16 + 1 for a bordered one and 16 for one in another colour.
    const double border = m_options.showBorder ? 1 : plain ? kPlainBorder : 0;
    m_layout->setContentsMargins(ipx(padding.left() + border), ipx(padding.top() + border),
                                 ipx(padding.right() + border), ipx(padding.bottom() + border));
    if (m_feedback) {
        m_feedback->setBorderRadius(radius());
        m_feedback->setHighlightColor(pressHighlightFor(this));
    }
}

void ContentCard::environmentChanged() {
    applyMetrics();
    KitWidget::environmentChanged();
}

void ContentCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = px(radius());
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), r, r);
    painter.fillPath(path, m_options.color.value_or(colors().surface));
    if (m_options.showBorder) {
        const double w = px(1);
        painter.setPen(QPen(m_options.borderColor.value_or(Qt::transparent), w));
        painter.setBrush(Qt::NoBrush);
        // A stroke is centred on its path, so the path moves in by half the pen width to keep the
        // outer half from being cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), r - w / 2, r - w / 2);
    }
}
