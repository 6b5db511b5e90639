/*
 * Binds the "settings" table to SettingsModel and returns one shared, constant description, built
 * on the first call.
 */
#include "core/database/tables/settings_table.h"

const SqlTable<SettingsModel> &settingsTable() {
    using M = SettingsModel;
    // Text literals carry SQL's single quotes, while numbers such as 1.0 do not. The literals are
    // codes, not words for the screen: 'ru' is one that AppLocales::fromLanguageCode turns into a
    // locale, so changing a code here means changing the code that reads it.
    static const SqlTable<SettingsModel> table(
        "settings",
        {
            sqlColumn<&M::id>("id"),
            sqlColumn<&M::language>("language", "'ru'"),
            sqlColumn<&M::themeMode>("theme_mode", "'system'"),
            sqlColumn<&M::darkVariant>("dark_variant", "'dark'"),
            sqlColumn<&M::uiScale>("ui_scale", "1.0"),
            sqlColumn<&M::desktopNavPlacement>("desktop_nav_placement", "'bottom'"),
            sqlColumn<&M::desktopLeftNavStyle>("desktop_left_nav_style", "'wide'"),
            sqlColumn<&M::showTagsButton>("show_tags_button", "1"),
            sqlColumn<&M::activityModeOrder>("activity_mode_order"),
            sqlColumn<&M::knowledgeDefaultView>("knowledge_default_view", "'list'"),
            sqlColumn<&M::timeFormat>("time_format", "'h24'"),
            sqlColumn<&M::syncMode>("sync_mode", "'cloud'"),
            sqlColumn<&M::deviceName>("device_name"),
            sqlColumn<&M::createdAt>("created_at"),
            sqlColumn<&M::updatedAt>("updated_at"),
        },
        [](const M &model) { return model.id; });
    return table;
}
