#pragma once

#include "core/settings/domain/entities/settings.h"

#include <QString>
#include <QStringList>

#include <functional>

class SettingsBloc;

// The one writer of the settings record for the screens: each change is a whole copy of the
// loaded record sent to the state holder, which stores it. Made on the spot; owns nothing.
class SettingsHelper {
public:
    explicit SettingsHelper(SettingsBloc &bloc) : m_bloc(bloc) {}

    // Nothing is written unless the settings are loaded.
    void updateSetting(const std::function<Settings(const Settings &)> &change);

    void setLanguage(const QString &code);
    void setDesktopNavPlacement(const QString &placement);
    void setDesktopLeftNavStyle(const QString &style);
    void setUiScale(double scale);
    void setTimeFormat(TimeFormat format);
    void setKnowledgeDefaultView(const QString &view);
    // Stored sanitized: known keys in the given order, then the missing ones.
    void setActivityModeOrder(const QStringList &order);

private:
    void change(Settings::Changes changes);

    SettingsBloc &m_bloc;
};
