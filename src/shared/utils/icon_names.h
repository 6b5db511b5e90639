#pragma once

#include "shared/utils/app_icon.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The fixed table between stored icon names and the icons they stand for.
namespace IconNames {

// The table's icon for a name; else, for a decimal or "0x" hexadecimal number, the table icon
// with that code point; else none.
std::optional<AppIcon> iconFromName(const std::optional<QString> &name);

// The name of the first table entry with that icon; none for an icon outside the table.
std::optional<QString> iconToName(const std::optional<AppIcon> &icon);

// Every stored name, in table order.
QStringList tableNames();

// The icons the picker offers, in its order; each one is in the table.
QList<AppIcon> pickerIcons();

} // namespace IconNames
