#pragma once

#include "core/settings/domain/entities/settings_enums.h"

#include <QString>

class AppLocalizations;

namespace DesktopNavPlacementX {

// The placement's name in the catalogue's language.
QString localizedName(DesktopNavPlacement placement, const AppLocalizations &l10n);

} // namespace DesktopNavPlacementX
