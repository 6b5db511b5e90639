#pragma once

#include <QString>

// One row of "app_meta": a named value of application state.
struct AppMetaRow {
    QString key;
    QString value;
};
