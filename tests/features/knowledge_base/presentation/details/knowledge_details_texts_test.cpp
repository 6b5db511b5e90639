/*
 * Checks the line that sums up the selected tags, in English and Russian, against literal texts.
 */
#include "features/knowledge_base/presentation/details/knowledge_details_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(KnowledgeDetailsTextsTest, TheTagCountReadsByTheExactNumber) {
    // Zero gives a prompt instead of a number. English has one form for 1 and another from 2 on.
    // Russian has one for 1, one for 2 to 4 and one for the listed counts from 5 up.
    const QList<std::tuple<int, QString, QString>> cases{
        {0, u"Select tags"_qs, u"Выберите теги"_qs},
        {1, u"1 tag selected"_qs, u"1 тег выбран"_qs},
        {2, u"2 tags selected"_qs, u"2 тега выбрано"_qs},
        {3, u"3 tags selected"_qs, u"3 тега выбрано"_qs},
        {4, u"4 tags selected"_qs, u"4 тега выбрано"_qs},
        {5, u"5 tags selected"_qs, u"5 тегов выбрано"_qs},
        {11, u"11 tags selected"_qs, u"11 тегов выбрано"_qs},
        // Not the plural rules: 21 and 22 keep the many-form.
        {21, u"21 tags selected"_qs, u"21 тегов выбрано"_qs},
        {22, u"22 tags selected"_qs, u"22 тегов выбрано"_qs},
    };
    // The flag picks the language: false is English, true is Russian.
    const auto en = KnowledgeDetailsTexts::of(false);
    const auto ru = KnowledgeDetailsTexts::of(true);
    for (const auto &[count, english, russian] : cases) {
        SCOPED_TRACE(count);
        EXPECT_EQ(en.tagsSummary(count), english);
        EXPECT_EQ(ru.tagsSummary(count), russian);
    }
}

} // namespace
