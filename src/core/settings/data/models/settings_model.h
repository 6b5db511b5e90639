#pragma once

#include "core/settings/domain/entities/settings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The stored form of the settings record; time format and sync mode are held by name.
struct SettingsModel {
    QString id;
    QString language;
    QString themeMode;
    QString darkVariant;
    double uiScale = 1.0;
    QString desktopNavPlacement;
    QString desktopLeftNavStyle;
    bool showTagsButton = true;
    QStringList activityModeOrder;
    QString knowledgeDefaultView;
    QString timeFormat;
    QString syncMode;
    std::optional<QString> deviceName;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;

    static SettingsModel fromEntity(const Settings &settings);
    // Unknown time-format texts read as h24 and unknown sync modes as cloud.
    Settings toEntity() const;
};
