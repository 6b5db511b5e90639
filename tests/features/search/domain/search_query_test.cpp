#include "features/search/domain/search_query.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// What the query means: each unit of both lower-cased on its own, then a plain look for it.
bool loweredContains(const QString &text, const QString &typed) {
    const auto lowered = [](QString value) {
        for (QChar &unit : value)
            unit = QChar(char16_t(QChar::toLower(char32_t(unit.unicode()))));
        return value;
    };
    return lowered(text).contains(lowered(typed));
}

} // namespace

TEST(SearchQueryTest, FindsTheQueryAsLowerCasedInTheLowerCasedText) {
    struct Case {
        const char *name;
        QString text;
        QString typed;
        bool found;
    };
    const Case cases[] = {
        {"Latin capitals in the text", "Zebra Crossing", "crossing", true},
        {"Latin capitals typed", "zebra crossing", "ZEBRA C", true},
        {"Cyrillic", "Ёжик В Тумане", "ёжик в т", true},
        {"Cyrillic typed in capitals", "ёжик в тумане", "ТУМАН", true},
        {"a sign that lower-cases to a letter", u"50 \u212Aelvin"_qs, "kelvin", true},
        {"untrimmed", "zebra", "zebra ", false},
        {"one space", "a b", " ", true},
        {"no space", "ab", " ", false},
        {"empty query", "", "", true},
        {"longer than the text", "ab", "abc", false},
        {"a line break typed", "a\nb", "\n", true},
        {"outside the Basic Plane", u"x\U0001F993y"_qs, u"\U0001F993"_qs, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SearchQuery(c.typed).isFoundIn(c.text), c.found);
        EXPECT_EQ(loweredContains(c.text, c.typed), c.found) << "the case itself";
    }
}

// Eight units of the text are looked at at a time: a hit is found at every offset, whole or cut by
// the text's end, and one that only looks like a hit in its first two units is no hit.
TEST(SearchQueryTest, FindsTheQueryAtAnyOffset) {
    const QString word = QStringLiteral("ZeBrA");
    for (int length = 0; length <= 40; ++length) {
        for (int at = 0; at <= length; ++at) {
            const QString text = (QString(at, u'x') + word + QString(40, u'x')).left(length);
            SCOPED_TRACE(text.toStdString());
            EXPECT_EQ(SearchQuery("zebra").isFoundIn(text), at + word.size() <= length);
            EXPECT_EQ(SearchQuery("z").isFoundIn(text), at < length);
            EXPECT_FALSE(SearchQuery("zeb!").isFoundIn(text));
        }
    }
}

TEST(SearchQueryTest, AgreesWithLowerCasingBothOnMixedTexts) {
    const QString alphabet = u"aAbBéÉжЖkK\u212A iİ\n\U0001F993"_qs;
    std::mt19937 random(7);
    const auto some = [&](int most) {
        QString text;
        for (int n = std::uniform_int_distribution<int>(0, most)(random); n > 0; --n)
            text += alphabet[std::uniform_int_distribution<int>(0, int(alphabet.size()) - 1)(random)];
        return text;
    };
    for (int round = 0; round < 20'000; ++round) {
        const QString text = some(40);
        const QString typed = some(3);
        ASSERT_EQ(SearchQuery(typed).isFoundIn(text), loweredContains(text, typed))
            << text.toStdString() << " / " << typed.toStdString();
    }
}
