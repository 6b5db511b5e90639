/*
 * Checks how the undo and redo stacks grow, shrink and hold pages, with a clock moved by hand so
 * that every pause is exact. The fixture plays the editor: the history reads the shown document
 * through a callback, and an edit swaps that document before reporting itself. Undo and redo only
 * hand back a document, which the caller has to install. The tests therefore look at the stacks
 * and at the shown document, which run apart while typing waits for its pause.
 */
#include "features/knowledge_base/presentation/editor/editor_undo_history.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/database_block.h"
#include "features/knowledge_base/domain/document/text_block.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

DocumentPtr documentWith(const QString &text) {
    return EditorDocument::create({TextBlock::create(text)});
}

class EditorUndoHistoryTest : public ::testing::Test {
protected:
    // Seeding puts the document shown now at the bottom of the undo stack, which is why the first
    // row of the table below already expects {d0}.
    void SetUp() override { history.seed(); }

    // An edit installs its document and reports itself, as the editor does.
    void edit(DocumentPtr next, bool structural) {
        // The swap has to come first: record is given no document, and a structural edit goes on
        // the stack at once.
        current = std::move(next);
        history.record(structural);
    }
    void undo() {
        if (auto back = history.undo().document) current = back;
    }
    void redo() {
        if (auto again = history.redo().document) current = again;
    }

    // Members are built from top to bottom, and the history takes the clock and a callback reading
    // current, so it has to stay last.
    ManualClock clock;
    DocumentPtr current = documentWith("");
    EditorUndoHistory history{clock, [this] { return current; }};
};

TEST_F(EditorUndoHistoryTest, TheRunOfStepsOfOpeningTypingEnterUndoAndRedo) {
    const DocumentPtr d0 = current, d1 = documentWith("a"), d2 = documentWith("a\n"), d3 = documentWith("ab");
    using Stack = QList<DocumentPtr>;
    struct Step {
        const char *name;
        std::function<void()> act;
        Stack undo;
        Stack redo;
        DocumentPtr shown;
    };
    // Stacks are written oldest first. After two undos redo holds {d2, d1}: the next redo takes d1
    // from the end and leaves {d2}.
    const Step steps[] = {
        {"open", [] {}, {d0}, {}, d0},
        {"type a and pause",
         [&] {
             edit(d1, false);
             clock.advance(800ms);
         },
         {d0, d1},
         {},
         d1},
        {"enter", [&] { edit(d2, true); }, {d0, d1, d2}, {}, d2},
        {"undo", [&] { undo(); }, {d0, d1}, {d2}, d1},
        {"undo again", [&] { undo(); }, {d0}, {d2, d1}, d0},
        {"undo at the opened document", [&] { undo(); }, {d0}, {d2, d1}, d0},
        {"redo", [&] { redo(); }, {d0, d1}, {d2}, d1},
        {"type b: nothing until the pause",
         [&] {
             edit(d3, false);
             // One millisecond short of the 800 ms pause, d3 is shown but not on the stack, and d2
             // can still be redone. The next row adds the missing millisecond, which pushes d3 and
             // empties redo.
             clock.advance(799ms);
         },
         {d0, d1},
         {d2},
         d3},
        {"the pause ends the step", [&] { clock.advance(1ms); }, {d0, d1, d3}, {}, d3},
    };
    // The rows share one history, each starting from what the row before left, so none can be
    // moved or dropped alone.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(history.undoStack(), step.undo);
        EXPECT_EQ(history.redoStack(), step.redo);
        EXPECT_EQ(current, step.shown);
    }
}

TEST_F(EditorUndoHistoryTest, TypingWithShortPausesIsOneStepAndUndoWithinThePauseTakesItBack) {
    const DocumentPtr opened = current;
    for (const char *text : {"a", "ab", "abc"}) {
        edit(documentWith(text), false);
        // Each edit starts the pause afresh: 1500 ms pass in all, but no gap reaches 800 ms, so
        // only the opened document is on the stack.
        clock.advance(500ms);
    }
    const DocumentPtr typed = current;
    EXPECT_EQ(history.undoStack().size(), 1);
    // The waiting text must be kept for redo before it is taken back, or abc would be lost.
    undo();
    EXPECT_EQ(current, opened);
    EXPECT_FALSE(history.hasPendingSnapshot());
    redo();
    EXPECT_EQ(current, typed);
}

TEST_F(EditorUndoHistoryTest, FiftyNewerStepsPushTheOpenedDocumentOut) {
    const DocumentPtr opened = current;
    // The seeded document and 50 edits make 51 entries for 50 places, so the oldest falls out.
    for (int i = 0; i < 50; ++i)
        edit(documentWith(QString::number(i)), true);
    EXPECT_EQ(history.undoStack().size(), 50);
    EXPECT_NE(history.undoStack().first(), opened);
    // More undos than there are steps: the surplus ones have to stop at the bottom entry.
    for (int i = 0; i < 60; ++i)
        undo();
    EXPECT_EQ(current, history.undoStack().first());
    EXPECT_NE(current, opened);
}

TEST_F(EditorUndoHistoryTest, ANewEditAfterUndoEmptiesRedoOnlyWhenItsSnapshotIsTaken) {
    edit(documentWith("x"), true);
    undo();
    edit(documentWith("y"), false);
    EXPECT_EQ(history.redoStack().size(), 1);
    clock.advance(800ms);
    EXPECT_TRUE(history.redoStack().isEmpty());
}

// A database whose rows' pages have these ids.
DocumentPtr databaseWithRowPages(const QStringList &pageIds) {
    QList<DbRow> rows;
    for (const QString &pageId : pageIds)
        rows.append(DbRow(u"row-"_qs + pageId, pageId));
    return EditorDocument::create(
        {DatabaseBlock::create(u"v"_qs, {}, {}, {.id = u"db"_qs, .rows = rows}), TextBlock::create(u""_qs)});
}

QStringList rowPagesOf(const DocumentPtr &document) {
    QStringList pageIds;
    // Takes block 0 to be the database, as databaseWithRowPages lays it out. A row without a page
    // gives an empty string.
    for (const DbRow &row : document->blocks()[0]->as<DatabaseBlock>()->rows())
        pageIds.append(row.pageId().value_or(QString()));
    return pageIds;
}

// Undo brings back what the step's edit deleted, redo deletes it again, and once the pages are
// renamed (brought back as copies) every step names the copies.
TEST_F(EditorUndoHistoryTest, AStepKeepsThePagesItsEditDeletedThroughUndoRedoAndRenaming) {
    current = databaseWithRowPages({u"p1"_qs, u"p2"_qs});
    history.seed();
    // Noted before the edit is recorded, because a structural step is taken at once and the pages
    // belong to it.
    history.noteDeletedPages({u"p1"_qs});
    edit(databaseWithRowPages({u"p2"_qs}), true);
    const DocumentPtr rowDeleted = current;
    // Typing after it is a step of its own, which deleted nothing.
    edit(EditorDocument::create({rowDeleted->blocks()[0], TextBlock::create(u"typed"_qs)}), false);
    clock.advance(800ms);

    auto step = history.undo();
    EXPECT_TRUE(step.deletedPages.isEmpty()) << "taking the typing back brings no page back";
    current = step.document;
    EXPECT_EQ(current, rowDeleted);
    step = history.undo();
    EXPECT_EQ(step.deletedPages, QStringList{u"p1"_qs});
    current = step.document;
    EXPECT_EQ(rowPagesOf(current), (QStringList{u"p1"_qs, u"p2"_qs}));

    // The new name has to reach the rows, the stacked documents and the deleted pages kept with
    // the step: p1 becomes c1 in all three. The returned document must then be installed.
    const DocumentPtr shown = history.renamePages({{u"p1"_qs, u"c1"_qs}}, current);
    EXPECT_EQ(rowPagesOf(shown), (QStringList{u"c1"_qs, u"p2"_qs}));
    EXPECT_EQ(history.undoStack().last(), shown) << "the renamed document stays the top of the stack";
    EXPECT_EQ(history.redoStack().last(), rowDeleted) << "a document naming none of them is kept as it is";
    current = shown;

    step = history.redo();
    EXPECT_EQ(step.deletedPages, QStringList{u"c1"_qs}) << "redo deletes the copy";
    current = step.document;
    step = history.undo();
    EXPECT_EQ(step.deletedPages, QStringList{u"c1"_qs});
    EXPECT_EQ(step.document, shown);
    current = step.document;
    EXPECT_TRUE(history.undo().deletedPages.isEmpty()) << "the opened document is not taken back";
}

} // namespace
