/*
 * Exercises the store that keeps one text controller per block id while blocks are edited,
 * reloaded and removed. The fixture's callbacks append tagged lines to a shared log, so a test
 * reads off both which callbacks ran and in what order. Two ways of bringing in a new document are
 * told apart: reconciling spares the text that has focus, taking a copy overwrites it. Neither may
 * look like an edit to the change callbacks. Tests that check this empty the log after their
 * set-up.
 */
#include "features/knowledge_base/presentation/editor/editor_block_controllers.h"

#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/divider_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

BlockPtr paragraph(const QString &id, const QString &text, TextMarks marks = {}) {
    return TextBlock::create(text, {.id = id, .marks = std::move(marks)});
}

class EditorBlockControllersTest : public ::testing::Test {
protected:
    // The id is captured by value because the callbacks stay with the controller after this call
    // returns.
    BlockTextEditingController *obtain(const QString &id, const QString &text, TextMarks marks = {}) {
        return blocks.obtain(
            id, text, [] {}, [this, id](const QString &t) { log << u"newline "_qs + id + u" "_qs + t; },
            [this, id](const QString &t, const TextMarks &) { log << u"changed "_qs + id + u" "_qs + t; },
            marks);
    }

    QStringList log;
    QList<QUrl> opened;
    // Declared last, so it is destroyed first, while the log and the list its callbacks write to
    // still exist.
    EditorBlockControllers blocks{[this](const QString &id) { log << u"focus "_qs + id; },
                                  [this](const QString &id) { log << u"controller "_qs + id; },
                                  [this](const QUrl &url) { opened << url; }};
};

TEST_F(EditorBlockControllersTest, ObtainKeepsTheControllerButTakesTheNewCallbacks) {
    auto *first = obtain("a", "one", {{0, 1, TextMarkType::bold, std::nullopt}});
    int newCallbackCalls = 0;
    // Asks again for the same id with another text and no marks. Both are ignored for a controller
    // that exists: it keeps "one" and its bold mark.
    auto *second = blocks.obtain(
        "a", "two", [] {}, nullptr, [&](const QString &, const TextMarks &) { ++newCallbackCalls; });
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->logicalText(), u"one"_qs);
    EXPECT_EQ(second->marks().size(), 1);
    // Inserts at the end of "one". The log gains no "changed a" line, which shows that the first
    // change callback was replaced, not joined by the second.
    second->replace(3, 3, u"!"_qs);
    EXPECT_EQ(newCallbackCalls, 1);
    EXPECT_EQ(log, QStringList{u"controller a"_qs});
}

TEST_F(EditorBlockControllersTest, ALineBreakReachesOnlyTheNewlineCallbackAfterTheCaretIsKept) {
    auto *controller = obtain("a", "ab");
    // The callback gets the whole text with the break in it, "a\nb". The caret is already 2, just
    // after the break at offset 1.
    controller->replace(1, 1, u"\n"_qs);
    EXPECT_EQ(log, (QStringList{u"controller a"_qs, u"newline a a\nb"_qs}));
    EXPECT_EQ(blocks.caret("a"), 2);
}

TEST_F(EditorBlockControllersTest, ReconcileResetsUnfocusedTextAndMarksSilentlyAndDropsVanishedBlocks) {
    const TextMarks stale{{0, 2, TextMarkType::italic, std::nullopt}};
    const TextMarks stored{{1, 3, TextMarkType::bold, std::nullopt}};
    auto *a = obtain("a", "typed", stale);
    auto *focused = obtain("f", "mine");
    obtain("gone", "x");
    blocks.obtainToggleTitle(
        "t", "old title", [] {}, [](const QString &) {}, [](const QString &, const TextMarks &) {});
    obtain("nested", "n");
    // A line that became a toggle under the same id (an undo): its callbacks answer a line.
    obtain("turned", "line");
    // From here "f" is the focused block, which is why "mine" outlives the stored "other" below.
    blocks.setFocusedId(u"f"_qs);
    log.clear();

    // "nested" now lives inside the toggle, so its controller survives only if reconciling looks
    // at child blocks too.
    const auto toggle = ToggleBlock::create({paragraph("nested", "n")}, true, u"t"_qs, u"new title"_qs);
    const auto turned = ToggleBlock::create({}, true, u"turned"_qs, u"line"_qs);
    const auto columns = ColumnContainerBlock::fromTwoBlocks(paragraph("left", "l"), DividerBlock::create());
    blocks.reconcile({paragraph("a", "stored", stored), paragraph("f", "other"), toggle, turned, columns});

    EXPECT_EQ(a->logicalText(), u"stored"_qs);
    EXPECT_EQ(a->marks(), stored);
    // The caret lands at the end of the new text: "stored" has six characters.
    EXPECT_EQ(a->logicalCaret(), 6);
    EXPECT_EQ(focused->logicalText(), u"mine"_qs);
    EXPECT_EQ(blocks.controller("t")->logicalText(), u"new title"_qs);
    EXPECT_NE(blocks.controller("nested"), nullptr);
    EXPECT_EQ(blocks.controller("gone"), nullptr);
    EXPECT_EQ(blocks.controller("turned"), nullptr);
    // A reset is no edit: nothing reaches the change callbacks.
    for (const QString &line : log)
        EXPECT_FALSE(line.startsWith(u"changed"_qs)) << line.toStdString();
}

// A copy from elsewhere reaches the title being typed in too, its caret kept in place, and no
// change callback hears of it.
TEST_F(EditorBlockControllersTest, ACopyFromElsewhereReachesTheFocusedTextKeepingItsCaret) {
    auto *focused = blocks.obtainToggleTitle(
        "t", "A clock", [] {}, [](const QString &) {},
        [this](const QString &t, const TextMarks &) { log << u"changed t "_qs + t; });
    // Offset 2 lies after "A ", a start that both titles share, so the same number still marks the
    // same place in "A live clock".
    focused->setCaret(2);
    blocks.setFocusedId(u"t"_qs);
    log.clear();
    blocks.takeCopy({ToggleBlock::create({}, true, u"t"_qs, u"A live clock"_qs)});
    EXPECT_EQ(focused->logicalText(), u"A live clock"_qs);
    EXPECT_EQ(focused->logicalCaret(), 2);
    EXPECT_TRUE(blocks.isFocused("t"));
    for (const QString &line : log)
        EXPECT_FALSE(line.startsWith(u"changed"_qs)) << line.toStdString();
}

TEST_F(EditorBlockControllersTest, FocusIsTrackedPerIdAndReportedWhenGained) {
    obtain("a", "x");
    blocks.setFocusedId(u"a"_qs);
    // Setting the same id twice must log a single "focus a". Obtaining the controller logged
    // nothing either; "controller" lines come with a change to it.
    blocks.setFocusedId(u"a"_qs);
    EXPECT_TRUE(blocks.isFocused("a"));
    EXPECT_FALSE(blocks.isFocused("b"));
    EXPECT_EQ(log, QStringList{u"focus a"_qs});
    // Disposing of the focused block must clear the focus as well, or the id would point to a
    // block without a controller.
    blocks.disposeBlock("a");
    EXPECT_FALSE(blocks.focusedId());
}

TEST_F(EditorBlockControllersTest, OnlyWebAddressesWithAHostAndMailAddressesOpen) {
    const std::pair<const char *, bool> cases[] = {
        {"https://example.org/a?b=c", true}, {"http://example.org", true},
        {"mailto:me@example.org", true},     {"HTTPS://EXAMPLE.ORG", true},
        {"https:///nohost", false},          {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},      {"tarnel://page/1", false},
        {"not a url at all", false},         {"", false},
        {"http://exa mple.org", false},      {"mailto:", false},
    };
    auto *controller = obtain("a", "x");
    for (const auto &[address, opens] : cases) {
        SCOPED_TRACE(address);
        opened.clear();
        controller->onOpenLink(QString::fromUtf8(address));
        EXPECT_EQ(opened.size(), opens ? 1 : 0);
    }
}

} // namespace
