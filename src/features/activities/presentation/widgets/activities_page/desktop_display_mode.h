#pragma once

#include <QString>
#include <QStringView>

enum class DesktopDisplayMode { list, days, timeline, calendar };

namespace DesktopDisplayModes {

// "DesktopDisplayMode.list" and so on.
QString toString(DesktopDisplayMode mode);
// The mode a key of the mode order names; any unknown key means the timeline.
DesktopDisplayMode fromKey(QStringView key);
QString keyOf(DesktopDisplayMode mode);

} // namespace DesktopDisplayModes
