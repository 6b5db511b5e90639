#pragma once

#include "core/lan_sync/sync_mode.h"
#include "core/settings/domain/entities/activity_mode_order.h"
#include "core/settings/domain/entities/settings_enums.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The one settings record of the application. The field defaults are those of the default
// record, which is stored when none exists yet.
class Settings {
public:
    struct Fields {
        QString id = QStringLiteral("app_settings");
        // "ru" or "en".
        QString language = QStringLiteral("ru");
        // "system", "light" or "dark".
        QString themeMode = QStringLiteral("system");
        // The palette of dark mode: "dark" or "black".
        QString darkVariant = QStringLiteral("dark");
        double uiScale = 1.0;
        // Names of a `DesktopNavPlacement` and a `DesktopLeftNavWidth` value.
        QString desktopNavPlacement = QStringLiteral("bottom");
        QString desktopLeftNavStyle = QStringLiteral("wide");
        bool showTagsButton = true;
        TimeFormat timeFormat = TimeFormat::h24;
        QStringList activityModeOrder = canonicalActivityModeOrder();
        QString knowledgeDefaultView = QStringLiteral("list");
        SyncMode syncMode = SyncMode::cloud;
        std::optional<QString> deviceName;
        QDateTime createdAt;
        // Stamped by the repository on every update.
        std::optional<QDateTime> updatedAt;

        bool operator==(const Fields &) const = default;
    };

    // A copy can replace these but never clear them; `id`, `showTagsButton`, `syncMode`,
    // `deviceName` and `createdAt` are always kept.
    struct Changes {
        std::optional<QString> language;
        std::optional<QString> themeMode;
        std::optional<QString> darkVariant;
        std::optional<double> uiScale;
        std::optional<QString> desktopNavPlacement;
        std::optional<QString> desktopLeftNavStyle;
        std::optional<TimeFormat> timeFormat;
        std::optional<QStringList> activityModeOrder;
        std::optional<QString> knowledgeDefaultView;
        std::optional<QDateTime> updatedAt;

        bool operator==(const Changes &) const = default;
    };

    explicit Settings(Fields fields);

    // The record stored and returned while none exists, created at `now`.
    static Settings defaultRecord(const QDateTime &now);

    Settings copyWith(const Changes &changes) const;
    const Fields &fields() const { return m; }

    const QString &id() const { return m.id; }
    const QString &language() const { return m.language; }
    const QString &themeMode() const { return m.themeMode; }
    const QString &darkVariant() const { return m.darkVariant; }
    double uiScale() const { return m.uiScale; }
    const QString &desktopNavPlacement() const { return m.desktopNavPlacement; }
    const QString &desktopLeftNavStyle() const { return m.desktopLeftNavStyle; }
    bool showTagsButton() const { return m.showTagsButton; }
    TimeFormat timeFormat() const { return m.timeFormat; }
    const QStringList &activityModeOrder() const { return m.activityModeOrder; }
    const QString &knowledgeDefaultView() const { return m.knowledgeDefaultView; }
    SyncMode syncMode() const { return m.syncMode; }
    const std::optional<QString> &deviceName() const { return m.deviceName; }
    const QDateTime &createdAt() const { return m.createdAt; }
    const std::optional<QDateTime> &updatedAt() const { return m.updatedAt; }

    bool operator==(const Settings &) const = default;

private:
    Fields m;
};

size_t qHash(const Settings &settings, size_t seed = 0);
