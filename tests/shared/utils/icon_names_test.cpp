#include "shared/utils/icon_names.h"

#include <gtest/gtest.h>

#include <QSet>

using IconNames::iconFromName;
using IconNames::iconToName;

TEST(IconNamesTest, TableHoldsEightyDistinctIconsAndEveryPickerIcon) {
    const QStringList names = IconNames::tableNames();
    ASSERT_EQ(names.size(), 80);
    EXPECT_EQ(names.first(), "check_circle");
    EXPECT_EQ(names[65], "group");
    QSet<AppIcon> icons;
    for (const QString &name : names) {
        const auto icon = iconFromName(name);
        ASSERT_TRUE(icon) << name.toStdString();
        icons.insert(*icon);
        EXPECT_EQ(iconToName(icon), name);
    }
    EXPECT_EQ(icons.size(), 80);

    const auto picker = IconNames::pickerIcons();
    ASSERT_EQ(picker.size(), 70);
    EXPECT_EQ(iconToName(picker.first()), "favorite");
    EXPECT_EQ(iconToName(picker.last()), "developer_mode");
    for (const auto &icon : picker)
        EXPECT_TRUE(iconToName(icon));
    // Kept for stored values, not offered.
    for (const char *hidden : {"terrain", "check_circle", "checkroom", "luggage"})
        EXPECT_FALSE(picker.contains(*iconFromName(QString::fromLatin1(hidden)))) << hidden;
}

TEST(IconNamesTest, NamesNumbersAndStrangers) {
    const AppIcon favorite = AppIcon::filled(0xE87D);
    struct Case {
        std::optional<QString> name;
        std::optional<AppIcon> expected;
    };
    const Case kCases[] = {
        {"favorite", favorite},
        {QString::number(0xE87D), favorite},
        {"0xe87d", favorite},
        {"+59517", favorite},
        {"not_an_icon", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
        {QString::number(0xE8B8), std::nullopt}, // settings: a real glyph, but not in the table
        {"-59517", std::nullopt},
        {" 59517", std::nullopt},
        {"0x", std::nullopt},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name.value_or("<none>").toStdString());
        EXPECT_EQ(iconFromName(c.name), c.expected);
    }
}

TEST(IconNamesTest, OnlyTableIconsHaveNames) {
    EXPECT_EQ(iconToName(AppIcon::filled(0xE87D)), "favorite");
    EXPECT_EQ(iconToName(std::nullopt), std::nullopt);
    EXPECT_EQ(iconToName(AppIcons::kCheckRounded), std::nullopt);
    // Same code point in another font is another icon.
    EXPECT_EQ(iconToName(AppIcon::round(0xE87D)), std::nullopt);
}
