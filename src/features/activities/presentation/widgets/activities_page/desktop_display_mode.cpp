/*
 * Converts the desktop display modes to text keys and back. The timeline is the fallback both
 * ways, so a key that matches no other mode still gives a usable one. Matching is exact and
 * case-sensitive: "List" gives the timeline.
 */
#include "features/activities/presentation/widgets/activities_page/desktop_display_mode.h"

namespace DesktopDisplayModes {

QString keyOf(DesktopDisplayMode mode) {
    switch (mode) {
    case DesktopDisplayMode::list:
        return QStringLiteral("list");
    case DesktopDisplayMode::days:
        return QStringLiteral("days");
    case DesktopDisplayMode::calendar:
        return QStringLiteral("calendar");
    case DesktopDisplayMode::timeline:
        break;
    }
    // Outside the switch, so that a value cast from outside the enum also gets a key.
    return QStringLiteral("timeline");
}

QString toString(DesktopDisplayMode mode) {
    return QStringLiteral("DesktopDisplayMode.") + keyOf(mode);
}

DesktopDisplayMode fromKey(QStringView key) {
    if (key == u"list") return DesktopDisplayMode::list;
    if (key == u"days") return DesktopDisplayMode::days;
    if (key == u"calendar") return DesktopDisplayMode::calendar;
    return DesktopDisplayMode::timeline;
}

} // namespace DesktopDisplayModes
