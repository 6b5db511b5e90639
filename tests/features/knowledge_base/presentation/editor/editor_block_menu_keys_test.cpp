/*
 * Checks which menu the keyboard opens in the block editor, and where. With rows selected, the
 * Menu key and Shift+F10 open a block menu at the handle of the first selected row; with live text
 * they open a text menu at the caret. Each test puts an editor in a window, sends keys to it and
 * then to the menu found on the overlay. Animation time stands still until a test advances the
 * manual clock, so the clock is moved after a menu opens or closes.
 */
#include "features/knowledge_base/presentation/editor/editor_block_chrome.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/editor/editor_in_window.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

BlockPtr line(const QString &text) {
    return TextBlock::create(text, {.id = text});
}

// Empty text lines are left out, and a block that is not text shows up as "<columns>", so expected
// lists name just the rows with content.
QStringList textsOf(const DocumentPtr &document) {
    QStringList texts;
    for (const auto &block : document->blocks()) {
        const auto *text = block->as<TextBlock>();
        if (!text || !text->text().isEmpty()) texts << (text ? text->text() : u"<columns>"_qs);
    }
    return texts;
}

struct MenuKey {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Both keys must behave alike, so tests loop over this table and open a fresh editor for each
// entry.
const MenuKey kMenuKeys[] = {{"Menu", Qt::Key_Menu, Qt::NoModifier},
                             {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}};

// The editor in a window of its own, so that its menus have an overlay to open on.
class EditorBlockMenuKeysTest : public ::testing::Test {
protected:
    // Animations read this clock while a test runs. It is a member of the fixture, so the global
    // pointer has to be reset in TearDown, before the clock is destroyed.
    void SetUp() override { AnimationClock::set(&clock); }
    void TearDown() override { AnimationClock::set(nullptr); }

    // Can be called repeatedly within a test. The old view is taken out of the scope before it is
    // deleted, so the scope does not keep hold of a dead widget.
    void open(BlockList blocks, int width = 1000) {
        if (view) {
            scope.setContent(nullptr);
            delete view;
        }
        view = openEditorInWindow(scope, clock, std::move(blocks), width);
        view->setFocus();
    }
    // A menu that is closing can still be among the overlay's entries, so it is skipped. If
    // several are open, the last entry wins; with none the result is null.
    AnchoredMenu *openMenu() {
        AnchoredMenu *menu = nullptr;
        for (auto *entry : OverlayHost::of(view)->entries())
            if (auto *found = qobject_cast<AnchoredMenu *>(entry); found && !found->isClosing()) menu = found;
        return menu;
    }
    // Where the menu's panel starts, in the editor's coordinates.
    QPointF menuCorner(AnchoredMenu *menu) {
        return view->mapFromGlobal(menu->mapToGlobal(menu->panelRect().topLeft()));
    }

    // Comes before the scope, so it is destroyed after it.
    ManualClock clock;
    UiScope scope;
    KnowledgeBlockEditorView *view = nullptr;
};

} // namespace

TEST_F(EditorBlockMenuKeysTest, TheMenuKeysOpenTheBlockMenuOfTheSelectionUnderItsHandle) {
    for (const auto &key : kMenuKeys) {
        SCOPED_TRACE(key.name);
        open({line(u"a"_qs), line(u"b"_qs), line(u"c"_qs), line(u"d"_qs)});
        // Rows 1 and 2 are "b" and "c". The menu belongs to the first of them, hence the handle of
        // row 1 below.
        view->state().setSelectedIndices({1, 2});
        QTest::keyClick(view, key.key, key.modifiers);
        clock.advance(200ms);
        AnchoredMenu *menu = openMenu();
        ASSERT_NE(menu, nullptr);
        // Where a click on the shown handle would have opened it.
        const QRectF grip = view->chrome().handleRect(1);
        // An empty rectangle would make the position checks below meaningless.
        ASSERT_FALSE(grip.isEmpty());
        EXPECT_NEAR(menuCorner(menu).x(), grip.left(), 1);
        EXPECT_NEAR(menuCorner(menu).y(), grip.bottom(), 1);
        // Row 1 would be a second entry. As there is none, a single Down followed by Enter is sure
        // to hit the delete entry.
        EXPECT_TRUE(menu->rowRect(1).isEmpty()) << "only \"Delete block\"";

        // Escape leaves everything as it was; the menu opens again and Down, Enter deletes both.
        QTest::keyClick(menu, Qt::Key_Escape);
        clock.advance(200ms);
        EXPECT_EQ(textsOf(view->state().document()), (QStringList{"a", "b", "c", "d"}));
        EXPECT_EQ(view->state().selectedIndices(), (std::set<int>{1, 2}));
        QTest::keyClick(view, key.key, key.modifiers);
        clock.advance(200ms);
        menu = openMenu();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        EXPECT_EQ(textsOf(view->state().document()), (QStringList{"a", "d"}));
        // Gives the closing menu its time before the next round replaces the view it lies over.
        clock.advance(200ms);
    }
}

TEST_F(EditorBlockMenuKeysTest, ASelectedRowOutOfSightIsScrolledToAndAColumnRowGetsItsMenuInTheGutter) {
    BlockList blocks;
    for (int i = 0; i < 60; ++i)
        blocks.append(line(QString::number(i)));
    // The columns take index 50 and push line "50" to index 51, so the document has 61 blocks.
    blocks.insert(
        50, ColumnContainerBlock::create(u"columns"_qs, {LayoutColumn(std::nullopt, {line(u"left"_qs)}),
                                                         LayoutColumn(std::nullopt, {line(u"right"_qs)})}));
    open(std::move(blocks));
    // The live caret at offset 0 is used as a ruler: its left edge is where the column's text
    // begins.
    view->state().activateBlock(u"left"_qs, 0);
    const double leftText = view->caretRect().value_or(QRectF()).left();
    // With live text the Menu key would open the text menu instead of the block menu.
    view->state().deactivate();
    // Back to the top, so that row 50 is out of sight and any scroll offset found later comes from
    // the key press.
    view->scrollTo(0);
    view->state().setSelectedIndices({50, 51});
    QTest::keyClick(view, Qt::Key_Menu);
    clock.advance(200ms);
    AnchoredMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_GT(view->scrollOffset(), 0);
    const QPointF corner = menuCorner(menu);
    EXPECT_GT(corner.y(), 0);
    EXPECT_LT(corner.y(), view->height());
    // In the page's gutter, before the columns' text.
    EXPECT_LT(corner.x(), leftText);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    const QStringList texts = textsOf(view->state().document());
    // Of the 61 blocks, the columns and line "50" are deleted, which leaves 59.
    EXPECT_EQ(texts.size(), 59);
    EXPECT_FALSE(texts.contains(u"<columns>"_qs));
    EXPECT_FALSE(texts.contains(u"50"_qs));
}

TEST_F(EditorBlockMenuKeysTest, WithLiveTextTheMenuKeysOpenTheTextMenuAtTheCaret) {
    for (const auto &key : kMenuKeys) {
        SCOPED_TRACE(key.name);
        open({line(u"hello"_qs), line(u"world"_qs)});
        // Offset 5 is the end of "world", so the menu should open just below the end of the word.
        view->state().activateBlock(u"world"_qs, 5);
        QCoreApplication::processEvents();
        const QRectF caret = view->caretRect().value_or(QRectF());
        ASSERT_FALSE(caret.isEmpty());
        QTest::keyClick(view, key.key, key.modifiers);
        clock.advance(200ms);
        AnchoredMenu *menu = openMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_NEAR(menuCorner(menu).x(), caret.left(), 1);
        EXPECT_NEAR(menuCorner(menu).y(), caret.bottom(), 1);
        // Paste, then select all: the second entry by keyboard.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        // Choosing an entry must not end the editing of the line; the selection is read from the
        // text that is still live.
        ASSERT_TRUE(view->liveText());
        const auto selection = view->liveText()->controller->selection();
        // The selection spans 0 to 5, the whole of "world" and nothing of "hello". The unchanged
        // texts show that the first entry, paste, was not the one chosen.
        EXPECT_EQ(selection.start(), 0);
        EXPECT_EQ(selection.end(), 5);
        EXPECT_EQ(textsOf(view->state().document()), (QStringList{"hello", "world"}));
        clock.advance(200ms);
    }
}

TEST_F(EditorBlockMenuKeysTest, NarrowWindowsOpenNoBlockMenuAndDeleteKeysStillRemoveTheSelection) {
    struct Case {
        const char *name;
        int width;
        Qt::Key key;
    };
    const Case cases[] = {{"wide, Delete", 1000, Qt::Key_Delete},
                          {"narrow, Backspace", 700, Qt::Key_Backspace}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open({line(u"a"_qs), line(u"b"_qs), line(u"c"_qs)}, c.width);
        view->state().setSelectedIndices({0, 1});
        // The limit of 800 merely separates the two cases, 1000 and 700. The wide one goes
        // straight to its delete key.
        if (c.width < 800) {
            QTest::keyClick(view, Qt::Key_Menu);
            clock.advance(200ms);
            EXPECT_EQ(openMenu(), nullptr);
        }
        // In the narrow case the Menu key came first, so this also shows that it left the
        // selection in place.
        QTest::keyClick(view, c.key);
        EXPECT_EQ(textsOf(view->state().document()), (QStringList{"c"}));
        // Indices left over from deleted rows would select whatever row moved up into their place.
        EXPECT_TRUE(view->state().selectedIndices().empty());
    }
}
