/*
 * Packs each single setting into a partial change and sends it to the bloc as one update event,
 * naming only the field it sets. The setters all go through updateSetting, which holds the one
 * check that the settings are loaded.
 */
#include "features/settings/presentation/utils/settings_helper.h"

#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/domain/entities/activity_mode_order.h"

void SettingsHelper::updateSetting(Settings::Changes changes) {
    // A change made in any other state is dropped, not queued for later.
    if (!std::holds_alternative<SettingsLoaded>(m_bloc.state())) return;
    m_bloc.add(UpdateSettingsEvent{std::move(changes)});
}

void SettingsHelper::setLanguage(const QString &code) {
    updateSetting({.language = code});
}

void SettingsHelper::setDesktopNavPlacement(const QString &placement) {
    updateSetting({.desktopNavPlacement = placement});
}

void SettingsHelper::setDesktopLeftNavStyle(const QString &style) {
    updateSetting({.desktopLeftNavStyle = style});
}

void SettingsHelper::setUiScale(double scale) {
    updateSetting({.uiScale = scale});
}

void SettingsHelper::setTimeFormat(TimeFormat format) {
    updateSetting({.timeFormat = format});
}

void SettingsHelper::setKnowledgeDefaultView(const QString &view) {
    updateSetting({.knowledgeDefaultView = view});
}

// The order is cleaned before it enters the event, so the bloc gets no raw list from here.
void SettingsHelper::setActivityModeOrder(const QStringList &order) {
    updateSetting({.activityModeOrder = sanitizeActivityModeOrder(order)});
}
