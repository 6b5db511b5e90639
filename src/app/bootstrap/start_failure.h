#pragma once

#include "core/database/sql/db_error.h"

#include <QString>

#include <exception>
#include <optional>

// What stopped start-up, as the page that says so shows it.
struct StartFailure {
    // Why the database file could not be opened; none when start-up stopped for another reason.
    std::optional<DbOpenProblem> problem;
    // The file concerned; empty when the failure names none.
    QString filePath;
    // The failure's own words, in English like every failure detail.
    QString detail;

    // From what start-up threw.
    static StartFailure from(std::exception_ptr error);
};
