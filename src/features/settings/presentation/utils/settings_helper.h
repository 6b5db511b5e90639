#pragma once

#include "core/settings/domain/entities/settings.h"

#include <QString>
#include <QStringList>

class SettingsBloc;

// The one writer of the settings record for the screens: each change names the fields it sets
// and goes to the state holder, which writes them onto the record as stored. Made on the spot;
// owns nothing.
class SettingsHelper {
public:
    explicit SettingsHelper(SettingsBloc &bloc) : m_bloc(bloc) {}

    // Nothing is written unless the settings are loaded.
    void updateSetting(Settings::Changes changes);

    void setLanguage(const QString &code);
    void setDesktopNavPlacement(const QString &placement);
    void setDesktopLeftNavStyle(const QString &style);
    void setUiScale(double scale);
    void setTimeFormat(TimeFormat format);
    void setKnowledgeDefaultView(const QString &view);
    // Stored sanitized: known keys in the given order, then the missing ones.
    void setActivityModeOrder(const QStringList &order);

private:
    SettingsBloc &m_bloc;
};
