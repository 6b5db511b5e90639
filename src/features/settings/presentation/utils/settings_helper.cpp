#include "features/settings/presentation/utils/settings_helper.h"

#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/domain/entities/activity_mode_order.h"

void SettingsHelper::updateSetting(const std::function<Settings(const Settings &)> &change) {
    const auto *loaded = std::get_if<SettingsLoaded>(&m_bloc.state());
    if (!loaded) return;
    m_bloc.add(UpdateSettingsEvent{change(loaded->settings)});
}

void SettingsHelper::change(Settings::Changes changes) {
    updateSetting([&changes](const Settings &settings) { return settings.copyWith(changes); });
}

void SettingsHelper::setLanguage(const QString &code) {
    change({.language = code});
}

void SettingsHelper::setDesktopNavPlacement(const QString &placement) {
    change({.desktopNavPlacement = placement});
}

void SettingsHelper::setDesktopLeftNavStyle(const QString &style) {
    change({.desktopLeftNavStyle = style});
}

void SettingsHelper::setUiScale(double scale) {
    change({.uiScale = scale});
}

void SettingsHelper::setTimeFormat(TimeFormat format) {
    change({.timeFormat = format});
}

void SettingsHelper::setKnowledgeDefaultView(const QString &view) {
    change({.knowledgeDefaultView = view});
}

void SettingsHelper::setActivityModeOrder(const QStringList &order) {
    change({.activityModeOrder = sanitizeActivityModeOrder(order)});
}
