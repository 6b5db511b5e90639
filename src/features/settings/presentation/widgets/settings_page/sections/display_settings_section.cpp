/*
 * Builds three sections: a reorderable list of the activity modes, and segmented choices for the
 * knowledge base view and the time format. A user's change goes through SettingsHelper to the bloc
 * and leaves m_settings alone; the new values arrive through setSettings, which rebuilds when one
 * of the three shown settings differs. m_keepRow carries the moved row across that rebuild, so the
 * new list can take the focus on the same entry.
 */
#include "features/settings/presentation/widgets/settings_page/sections/display_settings_section.h"

#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/domain/entities/activity_mode_order.h"
#include "features/settings/presentation/utils/settings_helper.h"
#include "features/settings/presentation/widgets/settings_page/components/segmented_tile.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_section.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"
#include "features/settings/presentation/widgets/settings_page/sections/mode_order_list.h"

#include <QVBoxLayout>

namespace {
constexpr AppIcon kCustomizeIcon = AppIcon::symbol(0xE99B);
constexpr AppIcon kClockIcon = AppIcon::symbol(0xE8B5);
} // namespace

DisplaySettingsSection::DisplaySettingsSection(SettingsBloc &bloc, Settings settings, bool desktop,
                                               QWidget *parent)
    : SettingsSectionHost(desktop, parent), m_bloc(bloc), m_settings(std::move(settings)) {
    // build() reads m_settings, so this must follow the initializer list. The settings parameter
    // has been moved from by now and must not be used here.
    rebuild();
}

void DisplaySettingsSection::setSettings(const Settings &settings) {
    // Compared before the assignment below; afterwards both sides would be equal and no change
    // would be seen.
    const bool changed = settings.activityModeOrder() != m_settings.activityModeOrder() ||
                         settings.knowledgeDefaultView() != m_settings.knowledgeDefaultView() ||
                         settings.timeFormat() != m_settings.timeFormat();
    m_settings = settings;
    if (changed) rebuild();
}

QWidget *DisplaySettingsSection::build() {
    const auto text = l10n();
    const bool desktop = isDesktopStyle();
    // The callbacks hold the bloc itself and reach it without going through the section. It has to
    // outlive the widgets built here.
    SettingsBloc *bloc = &m_bloc;

    auto *orderBody = new QWidget;
    auto *orderColumn = new QVBoxLayout(orderBody);
    orderColumn->setContentsMargins(desktop ? 0 : ipx(16), ipx(8), desktop ? 0 : ipx(16), 0);
    auto *hint = new SettingsText(text->settingsModeOrderHint(), SettingsText::Role::small);
    hint->setWrap(true);
    orderColumn->addWidget(hint);
    // The list shows the sanitized order, and the move callback reorders this same copy. The raw
    // stored order could give the indices a different meaning.
    const QStringList shown = sanitizeActivityModeOrder(m_settings.activityModeOrder());
    // Each build makes a new list, so a pointer from modeList() should not be kept across a
    // rebuild.
    m_modes = new ModeOrderList(
        shown,
        [this, bloc, shown](int oldIndex, int newIndex) {
            // newIndex counts positions with the moved row still in place. Moving row 0 to 2 lands
            // on row 1 once the row is taken out, while moving row 3 to 1 lands on 1. The value is
            // set before the write, so it is ready if the rebuild comes while the write is still
            // running.
            m_keepRow = oldIndex < newIndex ? newIndex - 1 : newIndex;
            SettingsHelper(*bloc).setActivityModeOrder(ModeOrderList::reordered(shown, oldIndex, newIndex));
        },
        desktop);
    m_modes->setObjectName(QStringLiteral("modeOrder"));
    // Read and cleared in one step: the build after a move takes the focus, and a later one, say
    // for a new time format, does not pull it back to the list.
    if (const auto row = std::exchange(m_keepRow, std::nullopt)) {
        m_modes->setCurrentRow(*row);
        m_modes->setFocus(Qt::OtherFocusReason);
    }
    orderColumn->addWidget(m_modes);

    // Index 0 is the graph and 1 the list, in the options and in the callback alike. A stored
    // value other than "list" shows as the graph.
    auto *view =
        new SegmentedTile({.icon = kCustomizeIcon,
                           .title = text->settingsDefaultView(),
                           .options = {text->settingsViewGraph(), text->settingsViewList()},
                           .selectedIndex = m_settings.knowledgeDefaultView() == u"list" ? 1 : 0,
                           .onChanged =
                               [bloc](int index) {
                                   SettingsHelper(*bloc).setKnowledgeDefaultView(
                                       index == 1 ? QStringLiteral("list") : QStringLiteral("graph"));
                               },
                           .desktop = desktop});
    view->setObjectName(QStringLiteral("knowledgeViewTile"));
    // The enum's number is used directly as the selected index, so the values of TimeFormat have
    // to follow the order of the options.
    auto *time = new SegmentedTile(
        {.icon = kClockIcon,
         .title = text->settingsTimeFormat(),
         .options = {text->settingsTimeSystem(), text->settingsTime24(), text->settingsTime12()},
         .selectedIndex = int(m_settings.timeFormat()),
         .onChanged =
             [bloc](int index) {
                 // The way back from index to format, in the order of the options above. The clamp
                 // keeps the array access in range: -1 gives system and 5 gives h12.
                 constexpr TimeFormat kFormats[] = {TimeFormat::system, TimeFormat::h24, TimeFormat::h12};
                 SettingsHelper(*bloc).setTimeFormat(kFormats[std::clamp(index, 0, 2)]);
             },
         .desktop = desktop});
    time->setObjectName(QStringLiteral("timeFormatTile"));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ipx(20));
    column->addWidget(new SettingsSection(text->settingsModeOrder(), {orderBody}, desktop));
    column->addWidget(new SettingsSection(text->settingsKnowledgeBase(), {view}, desktop));
    column->addWidget(new SettingsSection(text->settingsTimeFormat(), {time}, desktop));
    return content;
}
