/*
 * Drives the menu state the way a text field would: each new text goes to textChanged and each key
 * press to key. The returned values tell whether the list opened or closed, and whether a key was
 * consumed, passed on or should run the chosen command. Query, index and open state persist
 * between calls, so the order of the steps in each test matters.
 */
#include "features/knowledge_base/presentation/editor/tools/slash_menu_state.h"

#include <gtest/gtest.h>

namespace {

using Change = SlashMenuState::Change;
using Key = SlashMenuState::KeyResult;

TEST(SlashMenuStateTest, TheMenuFollowsTheTextAndClosesOnALineBreakOrWithoutTheSlash) {
    SlashMenuState menu;
    EXPECT_EQ(menu.textChanged(u"a"_qs), Change::none);
    EXPECT_EQ(menu.textChanged(u"/"_qs), Change::opened);
    EXPECT_EQ(menu.commands().size(), 23);
    EXPECT_FALSE(menu.hasQuery());
    // Moves the selection off 0, so the index check after the next text proves that a changed
    // query resets it.
    menu.key(Qt::Key_Down);
    EXPECT_EQ(menu.textChanged(u"/h"_qs), Change::opened);
    EXPECT_EQ(menu.index(), 0);
    EXPECT_EQ(menu.textChanged(u"/h"_qs), Change::none);
    EXPECT_EQ(menu.textChanged(u"/h\n"_qs), Change::closed);
    EXPECT_FALSE(menu.isOpen());
    // A pasted slash, letter and line break never opens it.
    EXPECT_EQ(menu.textChanged(u"/x\n"_qs), Change::none);
}

TEST(SlashMenuStateTest, ArrowsWrapEnterAndTabRunAndEscapeKeepsTheQueryForTheNextCharacter) {
    SlashMenuState menu(false, true);
    menu.textChanged(u"/"_qs);
    EXPECT_EQ(menu.key(Qt::Key_Up), Key::consumed);
    // Up from index 0 wraps to the last of the 24 commands, the page title included.
    EXPECT_EQ(menu.index(), 23);
    EXPECT_EQ(menu.key(Qt::Key_Down), Key::consumed);
    EXPECT_EQ(menu.index(), 0);
    EXPECT_EQ(menu.key(Qt::Key_A), Key::passed);
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Tab)}) {
        EXPECT_EQ(menu.key(key), Key::run);
    }
    menu.textChanged(u"/h2"_qs);
    ASSERT_TRUE(menu.chosen());
    EXPECT_EQ(menu.chosen()->textType, TextBlockType::heading2);

    EXPECT_EQ(menu.key(Qt::Key_Escape), Key::consumed);
    EXPECT_FALSE(menu.isOpen());
    EXPECT_EQ(menu.query(), u"h2"_qs);
    EXPECT_EQ(menu.key(Qt::Key_Return), Key::passed);
    // Escape closed the menu but kept h2 as the query; a text with a different query opens it
    // again.
    EXPECT_EQ(menu.textChanged(u"/h2x"_qs), Change::opened);
}

TEST(SlashMenuStateTest, WithNothingFoundEveryKeyButEscapePassesToTheField) {
    SlashMenuState menu;
    menu.textChanged(u"/zzz"_qs);
    EXPECT_TRUE(menu.isOpen());
    EXPECT_TRUE(menu.commands().isEmpty());
    EXPECT_FALSE(menu.chosen());
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Down), int(Qt::Key_Tab)}) {
        EXPECT_EQ(menu.key(key), Key::passed);
    }
    EXPECT_EQ(menu.key(Qt::Key_Escape), Key::consumed);
}

} // namespace
