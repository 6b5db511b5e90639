/*
 * Builds, copies and hashes the settings record. The record has no setters, so a change is made by
 * copying its fields, replacing the ones given and wrapping the copy in a new record.
 */
#include "core/settings/domain/entities/settings.h"

#include "core/utils/value_hash.h"

Settings::Settings(Fields fields) : m(std::move(fields)) {}

Settings Settings::defaultRecord(const QDateTime &now) {
    // The other fields take their initializers, so `updatedAt` is empty in a default record.
    return Settings({.createdAt = now});
}

Settings Settings::copyWith(const Changes &c) const {
    Fields f = m;
    if (c.language) f.language = *c.language;
    if (c.themeMode) f.themeMode = *c.themeMode;
    if (c.darkVariant) f.darkVariant = *c.darkVariant;
    if (c.uiScale) f.uiScale = *c.uiScale;
    if (c.desktopNavPlacement) f.desktopNavPlacement = *c.desktopNavPlacement;
    if (c.desktopLeftNavStyle) f.desktopLeftNavStyle = *c.desktopLeftNavStyle;
    if (c.timeFormat) f.timeFormat = *c.timeFormat;
    if (c.activityModeOrder) f.activityModeOrder = *c.activityModeOrder;
    if (c.knowledgeDefaultView) f.knowledgeDefaultView = *c.knowledgeDefaultView;
    // Assigned without unwrapping because the target is optional too; the check keeps an absent
    // change from clearing the earlier stamp.
    if (c.updatedAt) f.updatedAt = c.updatedAt;
    return Settings(std::move(f));
}

size_t qHash(const Settings &settings, size_t seed) {
    const auto &f = settings.fields();
    // A field hashed here but left out of the equality would let equal records hash differently.
    return value_hash::fields(seed, f.id, f.language, f.themeMode, f.darkVariant, f.uiScale,
                              f.desktopNavPlacement, f.desktopLeftNavStyle, f.showTagsButton, f.timeFormat,
                              f.activityModeOrder, f.knowledgeDefaultView, f.syncMode, f.deviceName,
                              f.createdAt, f.updatedAt);
}
