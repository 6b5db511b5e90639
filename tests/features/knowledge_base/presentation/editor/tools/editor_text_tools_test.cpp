/*
 * Checks what floats over the editor's text (the "/" menu, the formatting bar with its keys and
 * link dialog, the bar for selected blocks) and the blocks that are edited through widgets of
 * their own. A test passes its blocks to open(), which builds a new view with its tools in the
 * window, then places the caret or selection through the view's state and sends keys or clicks.
 * Results are read from the widgets and from the document, fetched again after each edit.
 * Animations run on a manual clock, so a test that waits for one has to advance it.
 */
#include "features/knowledge_base/presentation/editor/tools/editor_text_tools.h"
#include "features/knowledge_base/presentation/editor/tools/selection_bar_sync.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/callout_block.h"
#include "features/knowledge_base/domain/document/code_block.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/table_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/editor/block_row_view_factory.h"
#include "features/knowledge_base/presentation/editor/block_text_editing_controller.h"
#include "features/knowledge_base/presentation/editor/blocks/callout_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/code_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/editor_block_row_views.h"
#include "features/knowledge_base/presentation/editor/blocks/image_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/image_picture_cache.h"
#include "features/knowledge_base/presentation/editor/blocks/plain_block_text_field.h"
#include "features/knowledge_base/presentation/editor/blocks/simple_table_view.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"
#include "support/hang_guard.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Reaches top-level blocks by position. The table and callout tests look their blocks up by id
// through BlockTree instead.
const TextBlock *textAt(const DocumentPtr &document, int index) {
    return document->blocks().at(index)->as<TextBlock>();
}

// Blocks differ from test to test, so the window is filled by open() and not by SetUp(). Some
// tests call it once per round of a loop; each call replaces view, tools and bars, so pointers got
// from an earlier round must not be used. The clocks stand before the scope so that they outlive
// the widgets in it.
class EditorTextToolsTest : public ::testing::Test {
protected:
    void open(BlockList blocks) {
        AnimationClock::set(&animations);
        // Wide enough that the bar for selected blocks stays away; the test of that bar narrows
        // the window itself.
        scope.resize(1100, 800);
        view = new KnowledgeBlockEditorView(clock);
        auto factory = BlockRowViewFactory::standard();
        EditorBlockRowViews::registerInto(factory, nullptr);
        view->setBlockRowViews(std::move(factory));
        // Both are attached to the view before it opens a document, so they are in place for the
        // first change of its state.
        tools = new EditorTextTools(*view);
        bars = new SelectionBarSync(*view);
        scope.setContent(view);
        scope.show();
        scope.activateWindow();
        // Qt gives a widget the keyboard focus only in the active window, and the tests rely on
        // hasFocus() and on what follows a change of focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scope, test_support::kHangGuardMs));
        view->open(EditorDocument::create(std::move(blocks)), u"Title"_qs);
        view->setFocus();
        QCoreApplication::processEvents();
    }
    // The clock is a member of the fixture, so the global pointer to it is dropped before the
    // fixture goes.
    void TearDown() override { AnimationClock::set(nullptr); }
    void expectCellUntouchedByFormattingKeys();

    ManualClock clock;
    ManualClock animations;
    UiScope scope;
    KnowledgeBlockEditorView *view = nullptr;
    EditorTextTools *tools = nullptr;
    SelectionBarSync *bars = nullptr;
};

TEST_F(EditorTextToolsTest, SlashByKeysTurnsTheLineIntoAHeadingAndEscapeKeepsTheText) {
    open({TextBlock::create(QString(), {.id = u"a"_qs})});
    view->state().activateBlock(u"a"_qs, 0);
    QTest::keyClicks(view, "/");
    ASSERT_TRUE(tools->slashState().isOpen());
    ASSERT_NE(tools->slashMenu(), nullptr);
    // The focus stays in the text while the menu is open: the letters typed next go into the line
    // and serve as the menu's search.
    EXPECT_TRUE(view->hasFocus());
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(tools->slashMenu());
    EXPECT_EQ(textAt(view->state().document(), 0)->text(), u"/"_qs);
    // The line already holds "/", so it now reads "/h2" and the menu opens again after Escape had
    // closed it.
    QTest::keyClicks(view, "h2");
    ASSERT_TRUE(tools->slashState().isOpen());
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(tools->slashMenu());
    const TextBlock *line = textAt(view->state().document(), 0);
    EXPECT_EQ(line->type(), TextBlockType::heading2);
    // Choosing a command takes the typed "/h2" out of the line along with turning it into a
    // heading.
    EXPECT_EQ(line->text(), QString());
    EXPECT_EQ(view->state().liveBlockId(), u"a"_qs);
}

// With the caret at the window's foot, "/" and the arrows: the menu stands above the line, inside
// the window, and the highlighted row stays in sight as it moves.
TEST_F(EditorTextToolsTest, TheSlashMenuAtTheWindowsFootOpensAboveTheLineAndFollowsTheArrows) {
    // The fractional scales put edges between whole pixels, where rounding could push the menu
    // over the window's edge or the line.
    for (const double scale : {1.0, 1.2, 1.25}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        scope.setScale(scale);
        BlockList blocks;
        // Sixty lines overflow the 800 px window, so putting the caret in the one after them has
        // to scroll it to the foot.
        for (int i = 0; i < 60; ++i)
            blocks.append(TextBlock::create(u"Line %1"_qs.arg(i), {.id = QString::number(i)}));
        blocks.append(TextBlock::create(QString(), {.id = u"last"_qs}));
        open(std::move(blocks));
        view->state().activateBlock(u"last"_qs, 0);
        QCoreApplication::processEvents();
        const auto caret = view->caretRect();
        ASSERT_TRUE(caret);
        const int lineTop = view->mapTo(&scope, caret->topLeft().toPoint()).y();
        // A precondition, not the result: unless the line is within the last 150 px, the menu
        // might have room below it and the test would prove nothing.
        ASSERT_GT(lineTop, scope.height() - 150) << "the line is at the window's foot";
        QTest::keyClicks(view, "/");
        SlashCommandMenu *menu = tools->slashMenu();
        ASSERT_NE(menu, nullptr);
        QCoreApplication::processEvents();
        // Only the corner is mapped into the window's coordinates; the size is taken as it is.
        const auto inWindow = [&](const QRectF &rect) {
            return QRectF(menu->mapTo(&scope, rect.topLeft().toPoint()), rect.size());
        };
        const QRectF window(scope.rect());
        const QRectF panel = inWindow(menu->panelRect());
        EXPECT_TRUE(window.contains(panel)) << "the menu runs past the window's edge";
        EXPECT_LE(panel.bottom(), lineTop) << "the menu covers the line";
        // Thirty steps carry the highlight past the rows visible at first. The clock advances
        // after each step so that an animated scroll can catch up before the row is measured, and
        // half a pixel on each side allows for rounding.
        for (int step = 1; step <= 30; ++step) {
            QTest::keyClick(view, Qt::Key_Down);
            animations.advance(120ms);
            const QRectF tile = inWindow(menu->tileRect(menu->selectedIndex()));
            ASSERT_TRUE(panel.adjusted(-0.5, -0.5, 0.5, 0.5).contains(tile))
                << "the highlighted row " << menu->selectedIndex() << " is out of sight";
        }
    }
}

TEST_F(EditorTextToolsTest, NothingFoundLetsEnterSplitTheLineAndTheMenuCloses) {
    open({TextBlock::create(QString(), {.id = u"a"_qs})});
    view->state().activateBlock(u"a"_qs, 0);
    QTest::keyClicks(view, "/zzz");
    ASSERT_TRUE(tools->slashState().isOpen());
    // With no row to choose, the menu leaves Enter to the text, which splits the one line into
    // two.
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(tools->slashState().isOpen());
    EXPECT_EQ(view->state().document()->blocks().size(), 2);
}

TEST_F(EditorTextToolsTest, SelectingTextShowsTheToolbarAndBoldGoesIntoTheDocument) {
    open({TextBlock::create(u"hello world"_qs, {.id = u"a"_qs})});
    view->state().activateBlock(u"a"_qs, 0);
    EXPECT_FALSE(tools->toolbar());
    // The bar is checked right after the selection is set, with no events processed in between, so
    // it has to appear within that call.
    view->state().liveController()->setSelection(0, 5);
    ASSERT_NE(tools->toolbar(), nullptr);
    QTest::mouseClick(tools->toolbar(), Qt::LeftButton, {},
                      tools->toolbar()->buttonRect(0).center().toPoint());
    const TextBlock *line = textAt(view->state().document(), 0);
    ASSERT_EQ(line->marks().size(), 1);
    EXPECT_EQ(line->marks().first().type, TextMarkType::bold);
    EXPECT_TRUE(tools->toolbar()->isActive(TextMarkType::bold));
    // A caret is an empty selection, so the bar goes although the text keeps its bold mark.
    view->state().liveController()->setCaret(2);
    EXPECT_FALSE(tools->toolbar());
}

// The pixels of the formatting bar's dark panel within `area` of the window.
int toolbarPixelsIn(QWidget &window, const QRect &area) {
    const QImage image = window.grab().toImage();
    // The grabbed image is in device pixels while the area is in logical ones: at a ratio of 1.5,
    // x = 10 reads column 15. One pixel is read for each logical point, so the count is in logical
    // points. The area must lie inside the window, or pixel() is asked for a place outside the
    // image.
    const double dpr = image.devicePixelRatio();
    // Fully opaque, and compared for equality, so blended edges and the signs on the buttons don't
    // count.
    const QRgb panel = 0xFF2A2A2A;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(int(x * dpr), int(y * dpr)) == panel) ++count;
    return count;
}

// The bar belongs to a selection of the live text while that text has the keyboard: a code block
// below it never shows it, and leaving for the code takes the bar (and an open "/" menu) away
// rather than leaving it over the code; coming back brings them back.
TEST_F(EditorTextToolsTest, WhatFloatsOverTheTextGoesWithTheKeyboardAndNeverComesForCode) {
    scope.setScale(1.2);
    // The code comes first on purpose: the bar opens above the selected line and so lies over the
    // code, where a bar left behind would be seen.
    open({CodeBlock::create(u"k"_qs, u"first line\nsecond line\nthird line"_qs),
          TextBlock::create(u"After the code"_qs, {.id = u"a"_qs}),
          TextBlock::create(QString(), {.id = u"b"_qs})});
    auto *code = view->findChild<CodeBlockView *>();
    ASSERT_NE(code, nullptr);
    QPlainTextEdit *codeField = code->field()->editor();
    const QRect codeArea(code->mapTo(&scope, QPoint()), code->size());

    view->state().activateBlock(u"a"_qs, 0);
    view->state().liveController()->setSelection(0, 5);
    ASSERT_NE(tools->toolbar(), nullptr);
    // Kept while the bar exists, because toolbar() is null once the bar is gone and the same place
    // has to be searched again then.
    const QRect barArea(tools->toolbar()->mapTo(&scope, QPoint()), tools->toolbar()->size());
    // Shows that the count finds a bar when there is one; without it the zero counts further down
    // could pass for the wrong reason.
    ASSERT_GT(toolbarPixelsIn(scope, barArea), 100) << "the bar is painted over the line above";
    ASSERT_GT(toolbarPixelsIn(scope, codeArea), 0) << "the line above is the code";

    // The keyboard gone from the page and back, the selection still there: the bar goes and comes
    // back with it.
    view->clearFocus();
    EXPECT_EQ(tools->toolbar(), nullptr);
    view->setFocus(Qt::TabFocusReason);
    ASSERT_FALSE(view->state().liveController()->selection().isCollapsed());
    ASSERT_NE(tools->toolbar(), nullptr);

    // The click goes to the viewport, as that is the child of a QPlainTextEdit that receives its
    // mouse events.
    QTest::mouseClick(codeField->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(codeField->hasFocus());
    EXPECT_EQ(tools->toolbar(), nullptr);
    EXPECT_EQ(toolbarPixelsIn(scope, barArea), 0) << "the bar stays over the code";
    // Text selected in the code, by keys and by the mouse: no bar, the code has no marks.
    QTest::keyClick(codeField, Qt::Key_End, Qt::ShiftModifier);
    ASSERT_TRUE(codeField->textCursor().hasSelection());
    // The rectangle of the caret at position 0. Eight pixels to its right is inside the first
    // word, so the double click selects "first".
    const QRect firstLine = codeField->cursorRect(QTextCursor(codeField->document()));
    QTest::mouseDClick(codeField->viewport(), Qt::LeftButton, {}, firstLine.center() + QPoint(8, 0));
    ASSERT_EQ(codeField->textCursor().selectedText(), u"first"_qs);
    EXPECT_EQ(tools->toolbar(), nullptr);
    EXPECT_EQ(toolbarPixelsIn(scope, codeArea), 0);

    // The keyboard back in the text: the code's selection went with the keyboard, as the text's
    // did when the code took it, so nothing floats until words are selected again.
    view->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(view->hasFocus());
    EXPECT_FALSE(codeField->textCursor().hasSelection());
    EXPECT_EQ(tools->toolbar(), nullptr);
    view->state().liveController()->setSelection(0, 5);
    ASSERT_NE(tools->toolbar(), nullptr);
    EXPECT_GT(toolbarPixelsIn(scope, barArea), 100);

    // The "/" menu likewise: gone while the code has the keyboard, open again on the way back.
    view->state().activateBlock(u"b"_qs, 0);
    QTest::keyClicks(view, "/");
    ASSERT_NE(tools->slashMenu(), nullptr);
    QTest::mouseClick(codeField->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(tools->slashMenu(), nullptr);
    QTest::keyClicks(codeField, "x");
    EXPECT_EQ(tools->slashMenu(), nullptr);
    // The "x" went into the code, so the line still holds just "/". That is what lets the menu
    // open again when the keyboard returns.
    EXPECT_EQ(textAt(view->state().document(), 2)->text(), u"/"_qs);
    view->setFocus(Qt::TabFocusReason);
    EXPECT_NE(tools->slashMenu(), nullptr);
}

TEST_F(EditorTextToolsTest, TheToolbarsKeysToggleTheirMarkOverTheSelectionAndNothingWithoutOne) {
    // No mark means that the key must leave the text and its marks as they were.
    struct Case {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        std::optional<TextMarkType> mark;
    };
    const Case cases[] = {
        {"bold", Qt::ControlModifier, Qt::Key_B, TextMarkType::bold},
        {"italic", Qt::ControlModifier, Qt::Key_I, TextMarkType::italic},
        {"strikethrough", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S, TextMarkType::strikethrough},
        {"underline", Qt::ControlModifier, Qt::Key_U, TextMarkType::underline},
        {"code", Qt::ControlModifier, Qt::Key_E, TextMarkType::code},
        // Only the keys the tooltips name: Ctrl+S alone is not strikethrough.
        {"ctrl_s", Qt::ControlModifier, Qt::Key_S, std::nullopt},
        {"ctrl_shift_b", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_B, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new page for each key, so that no mark from the round before is there to be toggled
        // off.
        open({TextBlock::create(u"hello world"_qs, {.id = u"a"_qs})});
        view->state().activateBlock(u"a"_qs, 0);
        view->state().liveController()->setSelection(0, 5);
        QTest::keyClick(view, c.key, c.modifiers);
        const TextBlock *line = textAt(view->state().document(), 0);
        EXPECT_EQ(line->text(), u"hello world"_qs);
        if (!c.mark) {
            EXPECT_TRUE(line->marks().isEmpty());
            continue;
        }
        ASSERT_EQ(line->marks().size(), 1);
        EXPECT_EQ(line->marks().first().type, *c.mark);
        EXPECT_EQ(line->marks().first().start, 0);
        // The end is exclusive: 0 to 5 covers the five letters of "hello" and not the space after
        // them.
        EXPECT_EQ(line->marks().first().end, 5);
        ASSERT_NE(tools->toolbar(), nullptr);
        EXPECT_TRUE(tools->toolbar()->isActive(*c.mark));
        // Pressed again over a wholly marked selection, the mark goes, as with the button.
        QTest::keyClick(view, c.key, c.modifiers);
        EXPECT_TRUE(textAt(view->state().document(), 0)->marks().isEmpty());
        EXPECT_FALSE(tools->toolbar()->isActive(*c.mark));

        // A caret without a selection: nothing is marked and no letter is typed.
        view->state().liveController()->setCaret(2);
        QTest::keyClick(view, c.key, c.modifiers);
        EXPECT_TRUE(textAt(view->state().document(), 0)->marks().isEmpty());
        EXPECT_EQ(textAt(view->state().document(), 0)->text(), u"hello world"_qs);
    }
}

TEST_F(EditorTextToolsTest, CtrlKOpensTheLinkDialogForTheSelectionAndItsAnswerLinksIt) {
    open({TextBlock::create(u"see the docs"_qs, {.id = u"a"_qs})});
    view->state().activateBlock(u"a"_qs, 0);
    // Positions 8 to 12 are the word "docs"; the four letters of "see " and of "the " come before
    // it.
    view->state().liveController()->setSelection(8, 12);
    QTest::keyClick(view, Qt::Key_K, Qt::ControlModifier);
    // The dialog opens with an animation on the manual clock. It is given 300 ms before its field
    // is looked up, and as much again to close after Return.
    animations.advance(300ms);
    auto *field = scope.findChild<QLineEdit *>(u"linkField"_qs);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, "example.org");
    QTest::keyClick(field, Qt::Key_Return);
    animations.advance(300ms);
    QCoreApplication::processEvents();
    const TextBlock *line = textAt(view->state().document(), 0);
    EXPECT_EQ(line->text(), u"see the docs"_qs);
    ASSERT_EQ(line->marks().size(), 1);
    EXPECT_EQ(line->marks().first().type, TextMarkType::link);
    EXPECT_EQ(line->marks().first().start, 8);
    EXPECT_EQ(line->marks().first().end, 12);
    EXPECT_EQ(line->marks().first().href, u"https://example.org"_qs);
}

TEST_F(EditorTextToolsTest, TheToolbarsTooltipsNameTheirKeysInTheInterfacesLanguage) {
    open({TextBlock::create(u"hello world"_qs, {.id = u"a"_qs})});
    view->state().activateBlock(u"a"_qs, 0);
    view->state().liveController()->setSelection(0, 5);
    FormattingToolbar *toolbar = tools->toolbar();
    ASSERT_NE(toolbar, nullptr);
    // In the order of the buttons, one entry for each: the loop below uses the button's index for
    // this list too.
    const QStringList english{
        u"Bold (Ctrl+B)"_qs,      u"Italic (Ctrl+I)"_qs, u"Strikethrough (Ctrl+Shift+S)"_qs,
        u"Underline (Ctrl+U)"_qs, u"Code (Ctrl+E)"_qs,   u"Link (Ctrl+K)"_qs};
    for (int i = 0; i < FormattingToolbar::kButtonCount; ++i) {
        SCOPED_TRACE(i);
        const QPoint at = toolbar->buttonRect(i).center().toPoint();
        QHelpEvent help(QEvent::ToolTip, at, toolbar->mapToGlobal(at));
        // The tooltip event is sent directly, so there is no hovering and no delay to wait for.
        QApplication::sendEvent(toolbar, &help);
        EXPECT_EQ(QToolTip::text(), english[i]);
    }
    QToolTip::hideText();
    // The toolbar is the one made under English. Its tooltips must follow the locale of the
    // moment, with the words translated and the key names left alone.
    scope.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(toolbar->toolTipFor(0), u"Жирный (Ctrl+B)"_qs);
    EXPECT_EQ(toolbar->toolTipFor(2), u"Зачёркнутый (Ctrl+Shift+S)"_qs);
    EXPECT_EQ(toolbar->toolTipFor(5), u"Ссылка (Ctrl+K)"_qs);
}

// Cells hold plain text: the formatting keys change nothing in them and open no link dialog.
void EditorTextToolsTest::expectCellUntouchedByFormattingKeys() {
    open({TableBlock::create({{"alpha beta", ""}, {"", ""}}, {160, 160}, u"t"_qs)});
    QCoreApplication::processEvents();
    auto *table = view->findChild<SimpleTableView *>();
    ASSERT_NE(table, nullptr);
    table->focusCell({0, 0});
    // Asked for only after focusCell(), which puts the editor on the cell.
    QPlainTextEdit *cell = table->cellEditor();
    ASSERT_NE(cell, nullptr);
    const std::pair<Qt::KeyboardModifiers, Qt::Key> keys[] = {
        {Qt::ControlModifier, Qt::Key_B},
        {Qt::ControlModifier, Qt::Key_I},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S},
        {Qt::ControlModifier, Qt::Key_U},
        {Qt::ControlModifier, Qt::Key_E},
        {Qt::ControlModifier, Qt::Key_K}};
    for (const auto &[modifiers, key] : keys) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        // "alpha" is selected afresh for each key, the anchor at 0 and the caret at 5. With a
        // selection in place, a key that cuts, replaces or marks text would show in the checks
        // below.
        QTextCursor cursor = cell->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        cell->setTextCursor(cursor);
        QTest::keyClick(cell, key, modifiers);
        // Time enough for a link dialog to open, so that finding no field afterwards means none
        // was asked for.
        animations.advance(300ms);
        EXPECT_EQ(cell->toPlainText(), u"alpha beta"_qs);
        EXPECT_EQ(cell->textCursor().selectionStart(), 0);
        EXPECT_EQ(cell->textCursor().selectionEnd(), 5);
        EXPECT_EQ(scope.findChild<QLineEdit *>(u"linkField"_qs), nullptr);
    }
    const auto path = BlockTree::pathOf(*view->state().document(), u"t"_qs);
    ASSERT_TRUE(path);
    // The field and the document are checked separately, since a change could reach one without
    // the other.
    EXPECT_EQ(BlockTree::blockAt(*view->state().document(), *path)->as<TableBlock>()->cells()[0][0],
              u"alpha beta"_qs);
}

TEST_F(EditorTextToolsTest, ATableCellKeepsItsPlainTextUnderTheFormattingKeys) {
    expectCellUntouchedByFormattingKeys();
}

// Under X11 the cell's field has key bindings of its own for some of these keys (Ctrl+K deletes
// to the end of the line, Ctrl+U the whole line); only a real window's platform has them.
class RealWindowTableCellTest : public EditorTextToolsTest {};

TEST_F(RealWindowTableCellTest, TheFormattingKeysNeverCutTheCellsText) {
    // On other platforms, such as an offscreen run, these bindings don't exist and the test would
    // only repeat the one above, so it is skipped.
    if (QGuiApplication::platformName() != u"xcb") GTEST_SKIP() << "needs the X11 key bindings";
    expectCellUntouchedByFormattingKeys();
}

TEST_F(EditorTextToolsTest, ATableAndACalloutAreEditedInPlaceThroughTheirOwnViews) {
    open({TextBlock::create(u"top"_qs, {.id = u"a"_qs}),
          TableBlock::create({{"", ""}, {"", ""}}, {160, 160}, u"t"_qs),
          CalloutBlock::create(CalloutVariant::info, u"c"_qs, QString())});
    QCoreApplication::processEvents();
    auto *table = view->findChild<SimpleTableView *>();
    ASSERT_NE(table, nullptr);
    // Row first, then column: the same cell is read below as cells()[0][1].
    table->focusCell({0, 1});
    QTest::keyClicks(table->cellEditor(), "x");
    const auto path = BlockTree::pathOf(*view->state().document(), u"t"_qs);
    ASSERT_TRUE(path);
    EXPECT_EQ(BlockTree::blockAt(*view->state().document(), *path)->as<TableBlock>()->cells()[0][1], u"x"_qs);

    auto *callout = view->findChild<CalloutBlockView *>();
    ASSERT_NE(callout, nullptr);
    callout->field()->editor()->setFocus();
    QTest::keyClicks(callout->field()->editor(), "note");
    const auto calloutPath = BlockTree::pathOf(*view->state().document(), u"c"_qs);
    EXPECT_EQ(BlockTree::blockAt(*view->state().document(), *calloutPath)->as<CalloutBlock>()->text(),
              u"note"_qs);
    // The edit went from the field into the document; the field must still hold the same text
    // after the view has taken in that change.
    EXPECT_EQ(callout->field()->editor()->toPlainText(), u"note"_qs);
}

// A stored picture is decoded after its row was laid out at an estimate; the row must grow to it
// rather than cut it off.
TEST_F(EditorTextToolsTest, AStoredPictureGrowsItsRowOnceItsSizeIsKnown) {
    QImage picture(1600, 800, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The block stores its picture as the Base64 text of an encoded file, so a real PNG is made in
    // memory here.
    picture.save(&buffer, "PNG");
    // The cache is shared by the whole process. Emptied first, it can't supply an already decoded
    // picture, and the row has to start from its estimate.
    ImagePictureCache::shared().clear();
    open({TextBlock::create(u"top"_qs, {.id = u"a"_qs}),
          ImageBlock::create(u"img"_qs, QString::fromLatin1(bytes.toBase64()))});
    auto *image = view->findChild<ImageBlockView *>();
    ASSERT_NE(image, nullptr);
    // Decoding finishes at a time the test doesn't control, so it waits for the picture to be
    // shown at the device size of its box. The row's height is waited for separately, as the
    // layout may follow later.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return image->look() == ImageBlockView::Look::picture &&
                   image->shownPictureSize() == image->boxDeviceSize();
        },
        test_support::kHangGuardMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return image->height() >= image->heightForWidth(image->width()); },
                                test_support::kHangGuardMs));
    // The picture is twice as wide as it is high, so across the page it stands far taller than the
    // placeholder; a row left at its estimate would fail here.
    EXPECT_GT(image->pictureRect().height(), ImageBlockView::kPlaceholderHeight * 2);
}

TEST_F(EditorTextToolsTest, TheSelectionBarShowsExactlyWhileNarrowWithASelectionAndCopyClearsIt) {
    open({TextBlock::create(u"one"_qs, {.id = u"a"_qs}), TextBlock::create(u"two"_qs, {.id = u"b"_qs}),
          TextBlock::create(u"three"_qs, {.id = u"c"_qs})});
    view->state().setSelectedIndices({0, 1});
    // A selection alone is not enough: at 1100 px the window is wide and there is no bar until it
    // narrows to 700.
    EXPECT_FALSE(bars->bar());
    scope.resize(700, 800);
    QCoreApplication::processEvents();
    ASSERT_NE(bars->bar(), nullptr);
    EXPECT_EQ(bars->bar()->count(), 2);
    // Widening removes the bar and keeps the selection.
    scope.resize(800, 800);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bars->bar());
    EXPECT_EQ(view->state().selectedIndices().size(), 2u);
    scope.resize(700, 800);
    QCoreApplication::processEvents();
    ASSERT_NE(bars->bar(), nullptr);
    QTest::mouseClick(bars->bar(), Qt::LeftButton, {}, bars->bar()->buttonRect(0).center().toPoint());
    // The first button copies the texts of the selected blocks, one per line, and clears the
    // selection, which takes the bar away.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"one\ntwo"_qs);
    EXPECT_FALSE(bars->bar());
    view->state().setSelectedIndices({2});
    ASSERT_NE(bars->bar(), nullptr);
    QTest::mouseClick(bars->bar(), Qt::LeftButton, {}, bars->bar()->buttonRect(1).center().toPoint());
    // The second button deletes: block 2 was selected, so two of the three blocks remain. No
    // selection is left, and the bar goes with it.
    EXPECT_EQ(view->state().document()->blocks().size(), 2);
    EXPECT_FALSE(bars->bar());
}

} // namespace
