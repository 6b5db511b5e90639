/*
 * Checks that each desktop navigation placement takes its display name from the catalogue passed
 * in, in English and in Russian.
 */
#include "core/settings/desktop_nav_placement_x.h"

#include "core/l10n/app_localizations.h"

#include <gtest/gtest.h>

TEST(DesktopNavPlacementXTest, NamesComeFromTheActiveCatalogue) {
    const auto en = lookupAppLocalizations(u"en_US");
    const auto ru = lookupAppLocalizations(u"ru_RU");
    // Both catalogues are dereferenced below, so a failed lookup has to stop the test here.
    ASSERT_TRUE(en && ru);
    EXPECT_EQ(DesktopNavPlacementX::localizedName(DesktopNavPlacement::left, *en), "Left");
    EXPECT_EQ(DesktopNavPlacementX::localizedName(DesktopNavPlacement::bottom, *en), "Bottom");
    EXPECT_EQ(DesktopNavPlacementX::localizedName(DesktopNavPlacement::left, *ru),
              QString::fromUtf8("Слева"));
    EXPECT_EQ(DesktopNavPlacementX::localizedName(DesktopNavPlacement::bottom, *ru),
              QString::fromUtf8("Снизу"));
}
