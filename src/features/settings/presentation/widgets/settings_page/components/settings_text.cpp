/*
 * Measures and paints text in a font that depends on the role, an optional weight and the
 * interface scale. Layouts call the size methods, which go through metrics() to font(); both
 * results are cached and have to be dropped together, as the metrics describe that font. Changes
 * that affect the size call updateGeometry as well as update, while colour and alignment only need
 * a repaint.
 */
#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"

#include <QFontMetricsF>
#include <QPainter>

SettingsText::SettingsText(QString text, Role role, QWidget *parent)
    : KitWidget(parent), m_text(std::move(text)), m_role(role) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingsText::setText(const QString &text) {
    // Setting the same text again costs no new layout pass.
    if (text == m_text) return;
    m_text = text;
    updateGeometry();
    update();
}

void SettingsText::setWrap(bool wrap) {
    m_wrap = wrap;
    // The policy's height-for-width flag is kept in step with hasHeightForWidth, so layouts get
    // the same answer from both.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(wrap);
    setSizePolicy(policy);
    updateGeometry();
}

void SettingsText::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

// No value returns to the weight of the role's own style.
void SettingsText::setWeight(std::optional<int> weight) {
    m_weight = weight;
    m_font.reset();
    m_metrics.reset();
    updateGeometry();
    update();
}

void SettingsText::setColor(std::optional<QColor> color) {
    m_color = std::move(color);
    update();
}

// Builds the font on first use and notes the scale it was made for, so a later call can tell a
// stale font from a current one.
QFont SettingsText::font() const {
    // A parent re-measuring on a scale change may ask before this text has heard of the change.
    if (m_font && m_fontScale != scale()) {
        m_font.reset();
        m_metrics.reset();
    }
    if (m_font) return *m_font;
    const AppTextTheme &text = theme().text;
    TextStyle style = text.bodyMedium;
    switch (m_role) {
    case Role::headline:
        style = text.headlineSmall;
        break;
    case Role::title:
        style = text.bodyLarge;
        break;
    case Role::body:
    case Role::muted:
        style = text.bodyMedium;
        break;
    case Role::small:
        style = text.bodySmall;
        break;
    case Role::header:
        style = text.labelMedium;
        break;
    case Role::sectionHeader:
        style = text.titleSmall;
        break;
    case Role::value:
        style = text.bodyMedium;
        break;
    }
    if (m_weight) style = style.withWeight(*m_weight);
    m_font = fontFor(style);
    m_fontScale = scale();
    return *m_font;
}

const QFontMetricsF &SettingsText::metrics() const {
    // font() has to run first: on a scale change it also drops the old metrics, which are then
    // rebuilt here from the new font.
    const QFont current = font();
    if (!m_metrics) m_metrics.emplace(current);
    return *m_metrics;
}

// A colour set by hand wins over the role. Nothing is cached, so the role colours follow the look
// at the next paint.
QColor SettingsText::color() const {
    if (m_color) return *m_color;
    switch (m_role) {
    case Role::muted:
    case Role::small:
    case Role::header:
    case Role::sectionHeader:
        return colors().textSecondary;
    default:
        return colors().textPrimary;
    }
}

QSize SettingsText::sizeHint() const {
    const QMargins m = contentsMargins();
    // The width is that of the whole text on one line, rounded up with a pixel to spare so
    // rounding does not bring on the ellipsis: an advance of 80.2 gives 82 before margins.
    return QSize(qCeil(metrics().horizontalAdvance(m_text)) + 1 + m.left() + m.right(),
                 qCeil(metrics().height()) + m.top() + m.bottom());
}

QSize SettingsText::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    // A single line may shrink until just the ellipsis fits; wrapped text keeps 40 logical pixels
    // to break its lines in.
    return QSize((m_wrap ? ipx(40) : qCeil(metrics().horizontalAdvance(QStringLiteral("…"))) + 1) + m.left() +
                     m.right(),
                 qCeil(metrics().height()) + m.top() + m.bottom());
}

int SettingsText::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    // Margins wider than the widget would make this negative, so at least one pixel is left to
    // measure with.
    const double inner = std::max(1, width - m.left() - m.right());
    // The box is made extremely tall so that only the width limits the text and the height comes
    // out as needed.
    return qCeil(metrics().boundingRect(QRectF(0, 0, inner, 1e6), Qt::TextWordWrap, m_text).height()) +
           m.top() + m.bottom();
}

void SettingsText::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(color());
    const QRect box = contentsRect();
    if (m_wrap) {
        painter.drawText(box, int(m_alignment) | Qt::TextWordWrap, m_text);
        return;
    }
    // Cut at paint time to the width in hand, so text() still returns the full string.
    const QString shown = metrics().elidedText(m_text, Qt::ElideRight, box.width());
    painter.drawText(box, int(m_alignment) | Qt::TextSingleLine, shown);
}

// Not every layout between here and the scroll area asks for the height at a width, so a
// paragraph claims the lines it needs at the width it got.
void SettingsText::resizeEvent(QResizeEvent *) {
    // A single line keeps the height from its size hint.
    if (!m_wrap) return;
    const int needed = heightForWidth(width());
    if (minimumHeight() != needed) setMinimumHeight(needed);
}

void SettingsText::environmentChanged() {
    // Dropped even if the scale is the same, because the look's text styles may have changed and
    // font() itself checks only the scale.
    m_font.reset();
    m_metrics.reset();
    updateGeometry();
    KitWidget::environmentChanged();
}
