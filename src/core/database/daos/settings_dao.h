#pragma once

#include "core/async/stream.h"
#include "core/database/sql/db_error.h"
#include "core/settings/data/models/settings_model.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class AppDatabase;

// Reads and writes the one settings row, "app_settings". Settings stay on the device: nothing
// is announced.
class SettingsDao {
public:
    static inline const QString kSettingsId = QStringLiteral("app_settings");

    explicit SettingsDao(AppDatabase &database) : m_database(database) {}

    QCoro::Task<DbResult<std::optional<SettingsModel>>> get();
    // The row, or empty while there is none: on subscribe and after every write to the table.
    Stream<std::optional<SettingsModel>> watch();
    QCoro::Task<DbResult<void>> put(SettingsModel model);
    // Reads the row and writes what `change` makes of it in the same job, so that no other write
    // comes between; `change` runs on the database thread, may hold only values, and answers none
    // to leave the row as it is. Answers the row as stored afterwards, none while there is none.
    QCoro::Task<DbResult<std::optional<SettingsModel>>>
    change(std::function<std::optional<SettingsModel>(const std::optional<SettingsModel> &)> change);

private:
    AppDatabase &m_database;
};
