#include "shared/utils/app_localizations_x.h"

#include <gtest/gtest.h>

TEST(AppLocalizationsXTest, ScreenLocaleChoosesTheCatalogue) {
    const auto russian = AppLocalizationsX::l10n(QLocale(QLocale::Russian, QLocale::Russia));
    const auto english = AppLocalizationsX::l10n(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_TRUE(russian && english);
    EXPECT_EQ(russian->navPlacementLeft(), QString::fromUtf8("Слева"));
    EXPECT_EQ(english->navPlacementBottom(), "Bottom");
}
