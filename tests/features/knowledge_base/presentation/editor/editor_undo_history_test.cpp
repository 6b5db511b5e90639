#include "features/knowledge_base/presentation/editor/editor_undo_history.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/text_block.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

DocumentPtr documentWith(const QString &text) {
    return EditorDocument::create({TextBlock::create(text)});
}

class EditorUndoHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { history.seed(); }

    // An edit installs its document and reports itself, as the editor does.
    void edit(DocumentPtr next, bool structural) {
        current = std::move(next);
        history.record(structural);
    }
    void undo() {
        if (auto back = history.undo()) current = back;
    }
    void redo() {
        if (auto again = history.redo()) current = again;
    }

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
             clock.advance(799ms);
         },
         {d0, d1},
         {d2},
         d3},
        {"the pause ends the step", [&] { clock.advance(1ms); }, {d0, d1, d3}, {}, d3},
    };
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
        clock.advance(500ms);
    }
    const DocumentPtr typed = current;
    EXPECT_EQ(history.undoStack().size(), 1);
    undo();
    EXPECT_EQ(current, opened);
    EXPECT_FALSE(history.hasPendingSnapshot());
    redo();
    EXPECT_EQ(current, typed);
}

TEST_F(EditorUndoHistoryTest, FiftyNewerStepsPushTheOpenedDocumentOut) {
    const DocumentPtr opened = current;
    for (int i = 0; i < 50; ++i)
        edit(documentWith(QString::number(i)), true);
    EXPECT_EQ(history.undoStack().size(), 50);
    EXPECT_NE(history.undoStack().first(), opened);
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

} // namespace
