#pragma once

#include <QString>
#include <QUuid>

#include <functional>

// Where new activities and exceptions get their ids, so that tests can name them.
using IdGenerator = std::function<QString()>;

// A random (version 4) UUID without braces.
inline QString randomUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
