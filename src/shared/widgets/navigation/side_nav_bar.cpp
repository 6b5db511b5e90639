/*
 * Builds the side panel from child controls and switches it between labelled rows and an icon
 * rail. Both forms of the destinations and bottom buttons exist all the time, and m_wide decides
 * which one is shown and placed. refresh passes items, selection and colours to the children,
 * retranslate sets texts and the toggles' icons, environmentChanged sets width, visibility and tab
 * order, and layoutContent places the result from top to bottom. Taps only call the host; the
 * panel changes when the host calls a setter.
 */
#include "shared/widgets/navigation/side_nav_bar.h"

#include "shared/widgets/navigation/nav_bar_action_icon.h"
#include "shared/widgets/navigation/nav_bar_divider.h"
#include "shared/widgets/navigation/nav_bar_icon_button.h"
#include "shared/widgets/navigation/search_keys.h"
#include "shared/widgets/navigation/side_nav_row.h"

namespace {
constexpr double kWideWidth = 155;
// Used for the rail's frame and for the square icon boxes in it. The frame's border lies inside
// its width, so at scale 1 the boxes are 2 pixels wider than the content area and layoutContent
// centres them over it.
constexpr double kNarrowWidth = 54;
constexpr double kControlWidth = 50;
constexpr double kControlHeight = 54;
constexpr double kItemGap = 4;
} // namespace

SideNavBar::SideNavBar(QWidget *parent)
    : NavBarContainer(parent), m_widthControl(new NavBarActionIcon(this)),
      m_hideControl(new NavBarActionIcon(this)), m_divider(new NavBarDivider(false, 24, this)),
      m_settingsRow(new SideNavRow(this)), m_addRow(new SideNavRow(this)), m_searchRow(new SideNavRow(this)),
      m_settingsIcon(new NavBarActionIcon(this)), m_addIcon(new NavBarActionIcon(this)),
      m_searchIcon(new NavBarActionIcon(this)) {
    setRadius(28);
    for (auto *control : {m_widthControl, m_hideControl})
        control->setMetrics(24, kControlWidth, kControlHeight);
    // The callback is looked up at the time of the tap, so setCallbacks may come after
    // construction or replace the set later.
    m_widthControl->setOnTap([this] {
        if (m_callbacks.onToggleWidth) m_callbacks.onToggleWidth();
    });
    m_hideControl->setOnTap([this] {
        if (m_callbacks.onToggleHidden) m_callbacks.onToggleHidden();
    });
    // Makes one handler for both the row and the icon of a button. It keeps a pointer to the
    // member, not a copy of the function, since m_callbacks is still empty here.
    const auto call = [this](std::function<void()> Callbacks::*member) {
        return [this, member] {
            if (m_callbacks.*member) (m_callbacks.*member)();
        };
    };
    m_settingsRow->setIcon(AppIcons::kSettingsOutlined, std::nullopt, 700);
    m_addRow->setIcon(AppIcons::kAddRounded, std::nullopt, 700);
    m_searchRow->setIcon(AppIcons::kSearchRounded, std::nullopt, 700);
    m_settingsIcon->setIcon(AppIcons::kSettingsOutlined);
    m_addIcon->setIcon(AppIcons::kAddRounded);
    m_searchIcon->setIcon(AppIcons::kSearchRounded);
    m_settingsRow->setOnTap(call(&Callbacks::onSettingsTap));
    m_settingsIcon->setOnTap(call(&Callbacks::onSettingsTap));
    m_addRow->setOnTap(call(&Callbacks::onAddTap));
    m_addIcon->setOnTap(call(&Callbacks::onAddTap));
    m_searchRow->setOnTap(call(&Callbacks::onSearchTap));
    m_searchIcon->setOnTap(call(&Callbacks::onSearchTap));
    for (auto *icon : {m_settingsIcon, m_addIcon, m_searchIcon})
        icon->setMetrics(26, kNarrowWidth, kNarrowWidth);
    retranslate();
    // Needed although the base constructor made the same call: that one could not reach this
    // override, and the children did not exist yet.
    environmentChanged();
}

void SideNavBar::setItems(const QList<SideNavItem> &items) {
    m_items = items;
    // Rows and buttons grow and shrink together at the end, so both lists stay equally long and
    // the widgets that remain keep the index their tap handler captured. Going from 5 items to 3
    // removes indexes 4 and 3.
    while (m_rows.size() > items.size()) {
        delete m_rows.takeLast();
        delete m_buttons.takeLast();
    }
    while (m_rows.size() < items.size()) {
        const int index = int(m_rows.size());
        const auto select = [this, index] {
            if (m_callbacks.onDestinationSelected) m_callbacks.onDestinationSelected(index);
        };
        auto *row = new SideNavRow(this);
        row->setOnTap(select);
        auto *button = new NavBarIconButton(this);
        button->setIconSize(26);
        button->setBoxSize(kNarrowWidth, kNarrowWidth);
        button->setOnTap(select);
        m_rows.append(row);
        m_buttons.append(button);
    }
    refresh();
    // Children added to a panel already on screen stay hidden until shown; this call gives them
    // visibility, a tab position and a place.
    environmentChanged();
}

void SideNavBar::setSelectedIndex(int index) {
    // Any index without a row, such as -1, leaves no destination highlighted.
    m_selectedIndex = index;
    refresh();
}

void SideNavBar::setWide(bool wide) {
    m_wide = wide;
    // The width control's icon and tooltip depend on m_wide, so they are set again along with the
    // layout.
    retranslate();
    environmentChanged();
}

void SideNavBar::setPanelHidden(bool hidden) {
    // Changes only the look of the hide control; moving the panel out of sight is left to the
    // host.
    m_panelHidden = hidden;
    retranslate();
    refresh();
}

void SideNavBar::setSelectedColor(QColor color) {
    m_selectedColor = color;
    refresh();
}

void SideNavBar::retranslate() {
    const auto texts = l10n();
    m_widthControl->setIcon(m_wide ? AppIcons::kChevronLeft : AppIcons::kChevronRight);
    m_widthControl->setToolTip(m_wide ? texts->navCollapse() : texts->navExpand());
    m_hideControl->setIcon(m_panelHidden ? AppIcons::kDoubleArrowRight : AppIcons::kDoubleArrowLeft);
    m_hideControl->setToolTip(m_panelHidden ? texts->navPinPanel() : texts->navHidePanel());
    m_settingsRow->setLabel(texts->navSettings());
    m_addRow->setLabel(texts->navAdd());
    m_searchRow->setLabel(texts->navSearch());
    m_settingsIcon->setToolTip(texts->navSettings());
    m_addIcon->setToolTip(texts->navAdd());
    const QString search = texts->withShortcut(texts->navSearch(), SearchKeys::text());
    m_searchIcon->setToolTip(search);
    // Has to follow setLabel above, which clears the row's tooltip.
    m_searchRow->setToolTip(search);
}

void SideNavBar::refresh() {
    const AppColors &c = colors();
    // Indexing m_items by row relies on setItems having matched the list lengths before it calls
    // this.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const bool selected = i == m_selectedIndex;
        const auto fill = m_items[i].filled ? std::optional<double>(1.0) : std::nullopt;
        m_rows[i]->setIcon(m_items[i].icon, fill, std::nullopt);
        m_rows[i]->setLabel(m_items[i].label);
        m_rows[i]->setColors(selected ? m_selectedColor : c.navIconInactive,
                             selected ? m_selectedColor : c.textSecondary, selected ? 600 : 500);
        m_buttons[i]->setIcon(m_items[i].icon);
        m_buttons[i]->setFilled(m_items[i].filled);
        m_buttons[i]->setSelected(selected);
        m_buttons[i]->setSelectedColor(m_selectedColor);
        m_buttons[i]->setToolTip(m_items[i].label);
    }
    // Settings, add and search are no destinations, so they keep the unselected colours whatever
    // the index.
    for (auto *row : {m_settingsRow, m_addRow, m_searchRow})
        row->setColors(c.navIconInactive, c.textSecondary, 500);
}

void SideNavBar::environmentChanged() {
    setFrameWidth(m_wide ? kWideWidth : kNarrowWidth);
    for (auto *row : m_rows)
        row->setVisible(m_wide);
    for (auto *button : m_buttons)
        button->setVisible(!m_wide);
    for (auto *row : {m_settingsRow, m_addRow, m_searchRow})
        row->setVisible(m_wide);
    for (auto *icon : {m_settingsIcon, m_addIcon, m_searchIcon})
        icon->setVisible(!m_wide);
    refresh();
    orderTabs();
    // Comes last because the base class lays out the content, which needs the new frame width.
    NavBarContainer::environmentChanged();
}

void SideNavBar::orderTabs() {
    // Row and button of a destination both go into the chain; Qt passes over the hidden one when
    // Tab moves on. The header's two controls swap because the wide form puts the hide control on
    // the left and the rail puts the width control on top.
    QList<QWidget *> chain;
    if (m_wide)
        chain << m_hideControl << m_widthControl;
    else
        chain << m_widthControl << m_hideControl;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        chain << m_rows[i] << m_buttons[i];
    chain << m_settingsRow << m_settingsIcon << m_addRow << m_addIcon << m_searchRow << m_searchIcon;
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void SideNavBar::layoutContent() {
    const QRect area = contentRect();
    // QRect::right() is the last pixel inside, so 1 is added to get the edge that widths can be
    // subtracted from.
    const int left = area.left(), right = area.right() + 1;
    int y = area.top();
    if (m_wide) {
        m_hideControl->move(left, y);
        m_widthControl->move(right - m_widthControl->width(), y);
        y += m_widthControl->height();
    } else {
        const int x = left + (area.width() - m_widthControl->width()) / 2;
        m_widthControl->move(x, y);
        m_hideControl->move(x, y + m_widthControl->height());
        y += m_widthControl->height() + m_hideControl->height();
    }
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        QWidget *item = m_wide ? static_cast<QWidget *>(m_rows[i]) : m_buttons[i];
        // The stretch comes before the centring, so a wide row starts exactly at the left edge;
        // rail buttons keep their fixed box.
        if (m_wide) m_rows[i]->setFixedWidth(area.width());
        item->move(left + (area.width() - item->width()) / 2, y);
        y += item->height() + ipx(kItemGap);
    }
    // Settings, the divider, add and search close the panel at its bottom; a panel too short
    // for all of it keeps them below the destinations rather than over them.
    QWidget *const settings = settingsButton();
    QWidget *const add = m_wide ? static_cast<QWidget *>(m_addRow) : m_addIcon;
    QWidget *const search = m_wide ? static_cast<QWidget *>(m_searchRow) : m_searchIcon;
    for (QWidget *widget : {settings, add, search})
        if (auto *row = qobject_cast<SideNavRow *>(widget)) row->setFixedWidth(area.width());
    const int group = settings->height() + m_divider->height() + add->height() + search->height();
    // Wide at scale 1, without padding and 600 high, the group takes 44 + 1 + 44 + 44 = 133 and
    // would start at 599 - 133 = 466. Destinations start at 55 and take 48 each: 8 of them end at
    // 439, so 466 holds, while 9 end at 487 and push the group down to there.
    y = std::max(y, area.bottom() + 1 - group);
    // Each call moves y on, so the order of the calls is the order on screen.
    const auto placeDown = [&](QWidget *widget) {
        widget->move(left + (area.width() - widget->width()) / 2, y);
        y += widget->height();
    };
    placeDown(settings);
    placeDown(m_divider);
    placeDown(add);
    placeDown(search);
}

QWidget *SideNavBar::settingsButton() const {
    return m_wide ? static_cast<QWidget *>(m_settingsRow) : m_settingsIcon;
}
