/*
 * Runs the title, required-text and description checks of Validators on texts at and just past
 * their limits. An accepted text gives no value and a refused one gives the error message, so each
 * check compares an optional string. Lengths are counted in UTF-16 code units, as QString counts
 * them, so a character outside the basic plane uses up two of the allowance.
 */
#include "shared/utils/validators.h"

#include <gtest/gtest.h>

namespace {

const QString kEmpty = "Title cannot be empty";
const QString kTitleTooLong = "Title must contain at most 2000 characters";
const QString kDescriptionTooLong = "Description must contain at most 5000 characters";

// U+1F600 takes two UTF-16 code units.
QString emoji(int count) {
    return QString::fromUcs4(U"\U0001F600").repeated(count);
}

} // namespace

TEST(ValidatorsTest, TitleRefusesBlankAndOverlongTexts) {
    struct Case {
        const char *name;
        QString title;
        std::optional<QString> expected;
    };
    // The 1999 letters with a space on each side make 2001 units and are refused, so length is
    // taken before any trimming, although white space alone counts as empty.
    const Case cases[] = {
        {"null", QString(), kEmpty},
        {"empty", "", kEmpty},
        {"spaces", "   ", kEmpty},
        {"unicode_white_space", QString::fromUtf16(u"\u00A0\u2003\t\n\u3000"), kEmpty},
        {"one_letter", "a", std::nullopt},
        {"exactly_2000", QString(2000, 'a'), std::nullopt},
        {"2001", QString(2001, 'a'), kTitleTooLong},
        {"1999_letters_and_two_surrounding_spaces", " " + QString(1999, 'a') + " ", kTitleTooLong},
        {"2000_code_units_of_surrogate_pairs", emoji(1000), std::nullopt},
        {"2001_code_units_with_surrogate_pairs", emoji(1000) + "a", kTitleTooLong},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Validators::validateTitle(c.title), c.expected);
    }
    EXPECT_EQ(Validators::validateRequired(" \t "), kEmpty);
    // 3000 letters pass here, because the 2000 limit belongs to validateTitle.
    EXPECT_EQ(Validators::validateRequired(QString(3000, 'a')), std::nullopt);
}

TEST(ValidatorsTest, DescriptionRefusesOnlyOverlongTexts) {
    EXPECT_EQ(Validators::validateDescription(""), std::nullopt);
    EXPECT_EQ(Validators::validateDescription("   "), std::nullopt);
    EXPECT_EQ(Validators::validateDescription(QString(5000, 'd')), std::nullopt);
    EXPECT_EQ(Validators::validateDescription(QString(5001, 'd')), kDescriptionTooLong);
    EXPECT_EQ(Validators::validateDescription(emoji(2500) + "d"), kDescriptionTooLong);
}
