/*
 * Builds two floating bars out of icon buttons: one with add and search around a divider, one with
 * a single settings icon. The constructors fix the frame, icons and tap callbacks, and
 * layoutContent later places the children in scaled pixels. The measures in the constructor,
 * contentLogicalSize and layoutContent describe the same layout and must change together.
 */
#include "app/shell/components/nav_pills.h"

#include "shared/widgets/navigation/nav_bar_action_icon.h"
#include "shared/widgets/navigation/nav_bar_divider.h"
#include "shared/widgets/navigation/search_keys.h"

namespace {
constexpr AppIcon kAdd = AppIcon::round(0xE145);
constexpr AppIcon kSearch = AppIcon::round(0xE8B6);
constexpr AppIcon kSettings = AppIcon::outlined(0xE8B8);
} // namespace

ActionsPill::ActionsPill(Size size, std::function<void()> onSearch, std::function<void()> onAdd,
                         QWidget *parent)
    : NavBarContainer(parent), m_size(size), m_row(new QWidget(this)) {
    const bool desktop = size == Size::desktop;
    setFrameHeight(desktop ? 54 : 62);
    setRadius(desktop ? 28 : 32);
    m_add = new NavBarActionIcon(m_row);
    m_add->setIcon(kAdd);
    m_add->setOnTap(std::move(onAdd));
    m_search = new NavBarActionIcon(m_row);
    m_search->setIcon(kSearch);
    m_search->setOnTap(std::move(onSearch));
    if (desktop) {
        m_add->setMetrics(26, 50, 54);
        m_search->setMetrics(26, 50, 54);
    } else {
        m_add->setMetrics(28, 54, 62);
        m_search->setMetrics(28, 54, 62);
    }
    m_divider = new NavBarDivider(true, desktop ? 24 : 28, m_row);
    setContent(m_row);
    // Last, because retranslate writes the tooltip of m_search.
    retranslate();
}

void ActionsPill::retranslate() {
    const auto texts = l10n();
    m_search->setToolTip(texts->withShortcut(texts->navSearch(), SearchKeys::text()));
}

// Desktop adds a margin of 6 at both ends, giving 113 by 54; mobile has none, giving 109 by 62.
QSizeF ActionsPill::contentLogicalSize() const {
    return m_size == Size::desktop ? QSizeF(6 + 50 + 1 + 50 + 6, 54) : QSizeF(54 + 1 + 54, 62);
}

void ActionsPill::layoutContent() {
    // The divider is created after both buttons, so once it is set they exist too; an earlier
    // layout does nothing.
    if (!m_divider) return;
    const bool desktop = m_size == Size::desktop;
    const double gap = desktop ? 6 : 0;
    const double button = desktop ? 50 : 54;
    const double h = desktop ? 54 : 62;
    const double divider = desktop ? 24 : 28;
    m_add->setGeometry(ipx(gap), 0, ipx(button), ipx(h));
    // Centred in height, on desktop at (54 - 24) / 2 = 15, and at least one pixel wide so that
    // small scales don't lose it.
    m_divider->setGeometry(ipx(gap + button), ipx((h - divider) / 2), qMax(1, ipx(1)), ipx(divider));
    m_search->setGeometry(ipx(gap + button + 1), 0, ipx(button), ipx(h));
}

DesktopSettingsCircle::DesktopSettingsCircle(std::function<void()> onTap, QWidget *parent)
    : NavBarContainer(parent) {
    setFrameHeight(54);
    setFrameWidth(54);
    // Half of the 54 by 54 frame, which makes the bar a circle.
    setRadius(27);
    m_icon = new NavBarActionIcon(this);
    m_icon->setIcon(kSettings);
    m_icon->setMetrics(24, 54, 54);
    m_icon->setOnTap(std::move(onTap));
    setContent(m_icon);
}

void DesktopSettingsCircle::layoutContent() {
    if (!m_icon) return;
    m_icon->setGeometry(contentRect());
}
