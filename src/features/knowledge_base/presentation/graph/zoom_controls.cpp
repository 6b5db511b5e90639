/*
 * Paints the round-cornered buttons of a vertical column and stacks them from top to bottom. The
 * column creates its buttons once from the callbacks it is given, and a button runs its callback
 * on a completed left click or on a key. Every button is larger than its visible square to leave
 * room for the shadow, and both the column's size hint and its stacking take that margin back out
 * of the gaps.
 */
#include "features/knowledge_base/presentation/graph/zoom_controls.h"

#include "app/theme/fade_level.h"
#include "features/knowledge_base/presentation/widgets/knowledge_icons.h"
#include "shared/widgets/icon_fonts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr double kButton = 40;
// Distance between two visible squares, not between the widgets, whose shadow margins overlap.
constexpr double kGap = 8;
// Room around each button for its shadow.
constexpr double kShadow = 6;
} // namespace

ZoomBtn::ZoomBtn(AppIcon icon, std::function<void()> onTap, std::optional<QColor> iconColor, QWidget *parent)
    : KitWidget(parent), m_icon(icon), m_onTap(std::move(onTap)), m_iconColor(iconColor) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize ZoomBtn::sizeHint() const {
    return QSize(ipx(kButton + 2 * kShadow), ipx(kButton + 2 * kShadow));
}

void ZoomBtn::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The visible square inside the widget: 52 less 6 on either side leaves 40 at interface scale
    // 1.
    const QRectF box = QRectF(rect()).adjusted(px(kShadow), px(kShadow), -px(kShadow), -px(kShadow));
    const double radius = px(12);
    // Three faint layers, the widest first, add up to a shadow that is darkest near the square. At
    // interface scale 1 the widest reaches 3 + 2 = 5 pixels below it, within the 6 of kShadow.
    for (int i = 3; i >= 1; --i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(colors().shadow, 0.05));
        painter.drawRoundedRect(box.adjusted(-i, -i + px(2), i, i + px(2)), radius + i, radius + i);
    }
    painter.setPen(QPen(hasFocus() ? theme().accent : colors().border, px(hasFocus() ? 1.5 : 1)));
    painter.setBrush(m_pressed ? colors().pressedHighlight : faded(colors().surface, FadeLevel::heavy));
    painter.drawRoundedRect(box, radius, radius);
    IconFonts::paint(painter, box, m_icon, m_iconColor.value_or(colors().textSecondary), px(18));
}

void ZoomBtn::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    m_pressed = true;
    update();
}

void ZoomBtn::mouseReleaseEvent(QMouseEvent *event) {
    // A release counts only after a left press on this same button.
    if (!m_pressed || event->button() != Qt::LeftButton) return;
    m_pressed = false;
    update();
    // Qt sends the release here even when the pointer has left, so sliding off before letting go
    // cancels the tap. The callback comes last, once the pressed look is cleared.
    if (rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
}

void ZoomBtn::keyPressEvent(QKeyEvent *event) {
    // Key repeat is not filtered, so holding the key taps again and again.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        if (m_onTap) m_onTap();
        return;
    }
    KitWidget::keyPressEvent(event);
}

ZoomControls::ZoomControls(Options options, QWidget *parent) : KitWidget(parent) {
    setObjectName(QStringLiteral("ZoomControls"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto add = [this](const char *name, AppIcon icon, std::function<void()> onTap,
                      std::optional<QColor> color = std::nullopt) {
        auto *button = new ZoomBtn(icon, std::move(onTap), color, this);
        button->setObjectName(QLatin1String(name));
        // The order of these calls is the order of the column from top to bottom. Qt's parent link
        // owns the buttons; the list just refers to them.
        m_buttons << button;
    };
    add("zoomIn", KnowledgeIcons::kAdd, std::move(options.onZoomIn));
    add("zoomOut", KnowledgeIcons::kRemove, std::move(options.onZoomOut));
    add("recentre", KnowledgeIcons::kMyLocation, std::move(options.onRecentre));
    // The callback is tested before it is moved from; without one the column simply has no such
    // button.
    if (options.onShowList) add("showList", KnowledgeIcons::kList, std::move(options.onShowList));
    if (options.onShowFavorites)
        add("showFavorites", KnowledgeIcons::kStar, std::move(options.onShowFavorites),
            KnowledgeIcons::kFavoritesAmber);
    place();
}

// Five buttons at interface scale 1 need 5 * 52 + 4 * (8 - 12) = 244, which is five squares of 40,
// four gaps of 8 and a shadow margin of 6 at both ends.
QSize ZoomControls::sizeHint() const {
    const int n = int(m_buttons.size());
    return QSize(ipx(kButton + 2 * kShadow),
                 ipx(n * (kButton + 2 * kShadow) + (n - 1) * (kGap - 2 * kShadow)));
}

void ZoomControls::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    place();
}

void ZoomControls::environmentChanged() {
    KitWidget::environmentChanged();
    place();
}

// The step is 52 - 4 = 48 at interface scale 1, so the tops lie at 0, 48 and 96. y stays
// fractional and is rounded per button, which keeps rounding errors of the gap from adding up.
void ZoomControls::place() {
    double y = 0;
    for (ZoomBtn *button : m_buttons) {
        const QSize size = button->sizeHint();
        button->setGeometry(0, qRound(y), size.width(), size.height());
        y += size.height() + px(kGap - 2 * kShadow);
    }
}
