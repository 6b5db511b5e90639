/*
 * Pins down the slash command catalogue, the filter over it, the reading of typed text as a query
 * and the rule that shows the ribbon. The functions under test are called with plain values, so no
 * widget or event loop is needed. The filter test chains them, building the catalogue, filtering
 * it and reducing the result to titles, so it checks the order of the matches as well as which
 * ones are found.
 */
#include "features/knowledge_base/presentation/editor/tools/slash_commands.h"

#include <gtest/gtest.h>

namespace {

QStringList titles(const QList<SlashCommand> &commands) {
    QStringList result;
    for (const auto &command : commands)
        result << command.title;
    return result;
}

TEST(SlashCommandsTest, TheCatalogueHasEveryCommandInOrderWithOneActionEach) {
    for (const bool russian : {false, true}) {
        // The second flag puts the page title entry in front: 24 commands with it and 23 without,
        // where the plain paragraph comes first.
        const auto withTitle = buildSlashCommands(russian, true);
        const auto without = buildSlashCommands(russian, false);
        ASSERT_EQ(withTitle.size(), 24);
        ASSERT_EQ(without.size(), 23);
        EXPECT_TRUE(withTitle.first().isPageTitle);
        EXPECT_EQ(without.first().textType, TextBlockType::paragraph);
        for (const auto &command : withTitle) {
            SCOPED_TRACE(command.title.toStdString());
            // Each flag counts as 0 or 1, so a sum of 1 rejects an entry with no action just as it
            // rejects one with two.
            EXPECT_EQ(int(command.isPageTitle) + int(command.textType.has_value()) +
                          int(command.insertType.has_value()),
                      1);
            EXPECT_FALSE(command.subtitle.isEmpty());
        }
        // Two entries insert the same database, the categories never go back.
        EXPECT_EQ(withTitle[11].insertType, InsertBlockType::database);
        EXPECT_EQ(withTitle[12].insertType, InsertBlockType::database);
        for (qsizetype i = 1; i < withTitle.size(); ++i) {
            // Neighbours may share a category, hence less-or-equal; a drop would mean a category
            // resumes after another has begun.
            EXPECT_LE(int(withTitle[i - 1].category), int(withTitle[i].category));
        }
    }
    const auto en = buildSlashCommands(false, true);
    EXPECT_EQ(titles(en).mid(0, 3), (QStringList{u"Page title"_qs, u"Plain paragraph"_qs, u"Heading 1"_qs}));
    EXPECT_EQ(en[1].subtitle, u"Plain paragraph"_qs);
    EXPECT_EQ(en.last().title, u"Callout: Error"_qs);
    EXPECT_EQ(buildSlashCommands(true, true).last().title, u"Callout: Ошибка"_qs);
}

TEST(SlashCommandsTest, TheFilterSearchesTitlesAndKeywordsInEitherAlphabetButNeverSubtitles) {
    struct Case {
        bool russian;
        bool pageTitle;
        QString query;
        QStringList expected;
    };
    // The expected lists show both sources of a match. For tab, Database contains the text in its
    // title, while Board does not and has to be found by a keyword. The query is trimmed and
    // compared without case, so the padded upper-case TAB gives the same list.
    const QList<Case> cases{
        {false,
         true,
         u"h"_qs,
         {u"Plain paragraph"_qs, u"Heading 1"_qs, u"Heading 2"_qs, u"Heading 3"_qs, u"Checkbox"_qs,
          u"Timeline"_qs, u"Image"_qs}},
        {false, true, u"tab"_qs, {u"Table"_qs, u"Database"_qs, u"Table view"_qs, u"Board"_qs}},
        {false, true, u"  TAB "_qs, {u"Table"_qs, u"Database"_qs, u"Table view"_qs, u"Board"_qs}},
        {false, true, u"заголовок"_qs, {u"Page title"_qs, u"Heading 1"_qs, u"Heading 2"_qs, u"Heading 3"_qs}},
        {false, false, u"заголовок"_qs, {u"Heading 1"_qs, u"Heading 2"_qs, u"Heading 3"_qs}},
        {true, false, u"ЗАГОЛОВОК"_qs, {u"Заголовок 1"_qs, u"Заголовок 2"_qs, u"Заголовок 3"_qs}},
        {true, false, u"h2"_qs, {u"Заголовок 2"_qs}},
        // "Large heading" is a subtitle only.
        {false, false, u"large"_qs, {}},
        {false, false, u"zzz"_qs, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(titles(filterSlashCommands(buildSlashCommands(c.russian, c.pageTitle), c.query)),
                  c.expected);
    }
    // A query of spaces trims to nothing and leaves the whole catalogue in place.
    EXPECT_EQ(filterSlashCommands(buildSlashCommands(false, true), u"  "_qs).size(), 24);
}

TEST(SlashCommandsTest, TheMenuIsOfferedOnlyForASlashAndAQueryOnOneLine) {
    struct Case {
        QString text;
        // An empty string differs from no value: a lone slash is a valid empty query, while
        // nullopt means the text offers no menu.
        std::optional<QString> query;
    };
    const QList<Case> cases{
        {u"/"_qs, u""_qs},          {u"/h2"_qs, u"h2"_qs},    {u"/две слова"_qs, u"две слова"_qs},
        {u"/h\n"_qs, std::nullopt}, {u"a/"_qs, std::nullopt}, {u""_qs, std::nullopt},
        {u" /h"_qs, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(slashQueryOf(c.text), c.query);
    }
}

TEST(SlashCommandsTest, TheRibbonShowsOnlyOnANarrowWindowOverAnOpenKeyboardWithTheCaretInABlock) {
    // The baseline meets every condition and each copy below breaks exactly one, so a condition
    // lost from the rule fails on its own copy.
    const SlashRibbonInputs shown{.narrowWindow = true, .keyboardInset = 300, .focusInBlocks = true};
    EXPECT_TRUE(slashRibbonVisible(shown));
    auto wide = shown;
    wide.narrowWindow = false;
    auto noKeyboard = shown;
    noKeyboard.keyboardInset = 0;
    auto closing = shown;
    closing.keyboardClosing = true;
    auto selected = shown;
    selected.blocksSelected = true;
    auto elsewhere = shown;
    elsewhere.focusInBlocks = false;
    for (const auto &inputs : {wide, noKeyboard, closing, selected, elsewhere}) {
        EXPECT_FALSE(slashRibbonVisible(inputs));
    }
}

} // namespace
