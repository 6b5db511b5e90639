/*
 * Maps a navigation placement to its text in the given localizations; a value outside the
 * enumerators ends at the bottom text too.
 */
#include "core/settings/desktop_nav_placement_x.h"

#include "core/l10n/app_localizations.h"

namespace DesktopNavPlacementX {

QString localizedName(DesktopNavPlacement placement, const AppLocalizations &l10n) {
    switch (placement) {
    case DesktopNavPlacement::left:
        return l10n.navPlacementLeft();
    case DesktopNavPlacement::bottom:
        break;
    }
    return l10n.navPlacementBottom();
}

} // namespace DesktopNavPlacementX
