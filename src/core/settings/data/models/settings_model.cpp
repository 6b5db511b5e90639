/*
 * Converts the settings record to and from its stored form, field by field. The two enums cross as
 * text, written through their names and read back by comparing with literals, so renaming a value
 * needs both sides changed. The other fields pass through unchecked.
 */
#include "core/settings/data/models/settings_model.h"

SettingsModel SettingsModel::fromEntity(const Settings &settings) {
    const Settings::Fields &s = settings.fields();
    // Designated initializers must follow the declaration order of the struct being built, and the
    // two differ: `timeFormat` comes after `knowledgeDefaultView` here but before
    // `activityModeOrder` in `Settings::Fields`.
    return SettingsModel{
        .id = s.id,
        .language = s.language,
        .themeMode = s.themeMode,
        .darkVariant = s.darkVariant,
        .uiScale = s.uiScale,
        .desktopNavPlacement = s.desktopNavPlacement,
        .desktopLeftNavStyle = s.desktopLeftNavStyle,
        .showTagsButton = s.showTagsButton,
        .activityModeOrder = s.activityModeOrder,
        .knowledgeDefaultView = s.knowledgeDefaultView,
        .timeFormat = enumName(s.timeFormat),
        .syncMode = enumName(s.syncMode),
        .deviceName = s.deviceName,
        .createdAt = s.createdAt,
        .updatedAt = s.updatedAt,
    };
}

Settings SettingsModel::toEntity() const {
    const TimeFormat format = timeFormat == u"system" ? TimeFormat::system
                              : timeFormat == u"h12"  ? TimeFormat::h12
                                                      : TimeFormat::h24;
    // A mode added to `SyncMode` needs a branch here, or it is read back as cloud.
    const SyncMode mode = syncMode == u"lan"      ? SyncMode::lan
                          : syncMode == u"hybrid" ? SyncMode::hybrid
                                                  : SyncMode::cloud;
    return Settings({
        .id = id,
        .language = language,
        .themeMode = themeMode,
        .darkVariant = darkVariant,
        .uiScale = uiScale,
        .desktopNavPlacement = desktopNavPlacement,
        .desktopLeftNavStyle = desktopLeftNavStyle,
        .showTagsButton = showTagsButton,
        .timeFormat = format,
        .activityModeOrder = activityModeOrder,
        .knowledgeDefaultView = knowledgeDefaultView,
        .syncMode = mode,
        .deviceName = deviceName,
        .createdAt = createdAt,
        .updatedAt = updatedAt,
    });
}
