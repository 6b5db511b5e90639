/*
 * Checks how the text controller keeps text, caret and marks in step while a block is edited, and
 * how marks become text formats. The controller holds a raw text, which starts with a placeholder
 * character, and a logical one without it. Input arrives as raw values through setRawValue, while
 * setLogical, replace and takeCopy work in logical offsets. They treat marks differently: raw
 * edits and replace move them along with the letters, setLogical leaves them alone unless given
 * new ones, and takeCopy takes those of the copy.
 */
#include "features/knowledge_base/presentation/editor/block_text_editing_controller.h"

#include "features/knowledge_base/presentation/editor/text_mark_style.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

// "bold [3, 6)" in a failure rather than the mark's bytes.
inline void PrintTo(const TextMark &mark, std::ostream *out) {
    *out << enumName(mark.type).toStdString() << " [" << mark.start << ", " << mark.end << ")";
    if (mark.href) *out << " " << mark.href->toStdString();
}

namespace {

// One character at raw offset 0, so a raw offset is the logical one plus 1.
constexpr QChar kZw = BlockTextEditingController::kPlaceholder;

// Covers start up to but not including end. Nothing is checked, so a test can also build a
// reversed mark such as bold(3, 1).
TextMark bold(int start, int end) {
    return {start, end, TextMarkType::bold, std::nullopt};
}

TEST(BlockTextEditingControllerTest, StartsWithTheCaretAtTheEndBehindThePlaceholder) {
    BlockTextEditingController controller(u"abc"_qs);
    EXPECT_EQ(controller.rawText(), QString(kZw) + u"abc"_qs);
    EXPECT_EQ(controller.logicalText(), u"abc"_qs);
    EXPECT_EQ(controller.logicalCaret(), 3);
    EXPECT_EQ(controller.rawSelection().base, 4);
}

TEST(BlockTextEditingControllerTest, BackspaceAtTheStartKeepsTextAndMarksAndTellsTheOwnerOnce) {
    // The empty text matters as well: its mark reaches past the end and still has to survive.
    for (const QString &text : {u"abc"_qs, QString()}) {
        SCOPED_TRACE(text.toStdString());
        BlockTextEditingController controller(text, {bold(0, 1)});
        int calls = 0;
        controller.onBackspaceAtStart = [&] { ++calls; };
        // A logical offset, so the caret stands right behind the placeholder, where Backspace
        // would delete that character and nothing else.
        controller.setCaret(0);
        // The raw form loses its placeholder, the logical text stays.
        controller.setRawValue(text, 0, 0);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(controller.logicalText(), text);
        EXPECT_EQ(controller.logicalCaret(), 0);
        EXPECT_EQ(controller.marks(), TextMarks{bold(0, 1)});
        // The placeholder is back, so the next Backspace at the start has something to delete
        // again.
        EXPECT_EQ(controller.rawText(), QString(kZw) + text);
    }
}

TEST(BlockTextEditingControllerTest, RawEditsKeepTheMarksInPlace) {
    // The raw text, base and extent are what the input hands in; the text, caret and marks after
    // them are logical.
    struct Case {
        const char *name;
        QString raw;
        int base;
        int extent;
        QString text;
        int caret;
        TextMarks marks;
    };
    const QString zw(kZw);
    // Each case starts from "abc", all bold. Typing X at raw offset 2 leaves the raw caret at 3,
    // which is logical 2, and the mark grows from [0, 3) to [0, 4). Typing at the end leaves it at
    // [0, 3). Typing over everything also loses the placeholder, so there raw offset 1 is logical
    // 1.
    const Case cases[] = {
        {"typing over everything, placeholder included", u"x"_qs, 1, 1, u"x"_qs, 1, {bold(0, 1)}},
        {"typing at the end", zw + u"abcd"_qs, 5, 5, u"abcd"_qs, 4, {bold(0, 3)}},
        {"typing inside", zw + u"aXbc"_qs, 3, 3, u"aXbc"_qs, 2, {bold(0, 4)}},
        {"deleting inside", zw + u"ac"_qs, 2, 2, u"ac"_qs, 1, {bold(0, 2)}},
        {"a selection on the placeholder moves behind it", zw + u"abc"_qs, 0, 2, u"abc"_qs, 0, {bold(0, 3)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BlockTextEditingController controller(u"abc"_qs, {bold(0, 3)});
        controller.setRawValue(c.raw, c.base, c.extent);
        EXPECT_EQ(controller.logicalText(), c.text);
        EXPECT_EQ(controller.logicalCaret(), c.caret);
        EXPECT_EQ(controller.marks(), c.marks);
    }
}

TEST(BlockTextEditingControllerTest, SetLogicalNeverRemapsAndNotifiesOnlyOnChange) {
    BlockTextEditingController controller(u"abc"_qs, {bold(1, 3)});
    QSignalSpy changed(&controller, &BlockTextEditingController::changed);
    // The mark stays at [1, 3) although every letter is different: this call replaces the text and
    // does not treat it as an edit.
    controller.setLogical(u"xyz"_qs, 1);
    EXPECT_EQ(controller.marks(), TextMarks{bold(1, 3)});
    EXPECT_EQ(controller.logicalCaret(), 1);
    // The same text and caret again, so the signal count below stays at 1.
    controller.setLogical(u"xyz"_qs, 1);
    EXPECT_EQ(changed.count(), 1);
    // The caret is cut from 99 to the text's length of 1, and the reversed mark is dropped.
    controller.setLogical(u"q"_qs, 99, TextMarks{bold(3, 1), bold(0, 1)});
    EXPECT_EQ(controller.logicalCaret(), 1);
    EXPECT_EQ(controller.marks(), TextMarks{bold(0, 1)});
}

// Another copy of the text replaces it: the caret stays by the words it stood by, and a selection
// stays only while the text it covers is unchanged.
TEST(BlockTextEditingControllerTest, ACopyFromElsewhereKeepsTheCaretAtTheNearestPlace) {
    struct Case {
        const char *name;
        QString before;
        int base, extent;
        QString after;
        int wantBase, wantExtent;
    };
    // What the texts share at their start and end decides the place. In "one two three" the caret
    // at 6 stands in the changed word, so it goes to 5, behind the new "2". The selection 2 to 9
    // covers that word and collapses: 9 is 4 from the end of 13, which is 7 in a text of 11. The
    // selection from 10 back to 5 moves by 3 and keeps its direction.
    const Case cases[] = {
        {"at the end of a line changed in front", u"A clock test"_qs, 12, 12, u"A live edit"_qs, 11, 11},
        {"before words added after it", u"A live edit plus B"_qs, 18, 18, u"A live edit plus B again"_qs, 18,
         18},
        {"after words added before it", u"plus B"_qs, 4, 4, u"A live edit plus B"_qs, 16, 16},
        {"inside words that changed", u"one two three"_qs, 6, 6, u"one 2 three"_qs, 5, 5},
        {"in a line emptied elsewhere", u"words"_qs, 3, 3, QString(), 0, 0},
        {"a selection of words kept", u"keep these words"_qs, 5, 10, u"keep these words, more"_qs, 5, 10},
        {"a selection of words shifted", u"keep these"_qs, 10, 5, u"so keep these"_qs, 13, 8},
        {"a selection over changed words dropped", u"one two three"_qs, 2, 9, u"one 2 three"_qs, 7, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BlockTextEditingController controller(c.before, {bold(0, 1)});
        controller.setSelection(c.base, c.extent);
        // The marks are the copy's own, taken as given: in the emptied line [0, 2) stays although
        // no text is left under it.
        controller.takeCopy(c.after, {bold(0, 2)});
        EXPECT_EQ(controller.logicalText(), c.after);
        EXPECT_EQ(controller.selection(), (BlockTextEditingController::Selection{c.wantBase, c.wantExtent}));
        EXPECT_EQ(controller.marks(), TextMarks{bold(0, 2)});
    }
}

TEST(BlockTextEditingControllerTest, ReplaceCarriesMarksAndCollapsesAfterTheInsertion) {
    BlockTextEditingController controller(u"hello world"_qs, {bold(6, 11)});
    // Typed right at the end of the mark [6, 11), so the "!" stays outside it.
    controller.replace(11, 11, u"!"_qs);
    // Three letters fewer in front move the mark from [6, 11) to [3, 8). The caret follows this
    // edit and stands behind "Hi".
    controller.replace(0, 5, u"Hi"_qs);
    EXPECT_EQ(controller.logicalText(), u"Hi world!"_qs);
    EXPECT_EQ(controller.logicalCaret(), 2);
    EXPECT_EQ(controller.marks(), TextMarks{bold(3, 8)});
}

// Edits at a mark's edges beside equal letters: the mark stays on the letters it was given to,
// text typed at its start or end stays outside it, text typed inside it or over its last letter
// joins it.
TEST(BlockTextEditingControllerTest, EditsBesideEqualLettersKeepEachMarkOnItsLetters) {
    // The letters from "from" up to "to" are replaced by the typed ones. Equal offsets insert, and
    // an empty typed text deletes.
    struct Case {
        const char *name;
        QString text;
        TextMarks marks;
        int from;
        int to;
        QString typed;
        QString after;
        TextMarks expected;
    };
    // Starts where the bold mark of its case ends, so a letter typed at 1 touches both marks and
    // joins neither.
    const TextMark italicB{1, 2, TextMarkType::italic, std::nullopt};
    // Comparing the texts before and after cannot tell which of several equal letters was typed:
    // an "l" at 2 or at 4 turns "hello" into the same "helllo". Only the edited range tells them
    // apart, and the mark becomes [3, 6) in one case and stays [2, 4) in the other.
    const Case cases[] = {
        {"typed before the run, equal to its first letter",
         u"hello"_qs,
         {bold(2, 5)},
         2,
         2,
         u"l"_qs,
         u"helllo"_qs,
         {bold(3, 6)}},
        {"typed after the run, equal to its last letter",
         u"hello"_qs,
         {bold(2, 4)},
         4,
         4,
         u"l"_qs,
         u"helllo"_qs,
         {bold(2, 4)}},
        {"typed at the start of a run of one among equals",
         u"aaa"_qs,
         {bold(1, 2)},
         1,
         1,
         u"a"_qs,
         u"aaaa"_qs,
         {bold(2, 3)}},
        {"typed inside a run among equals",
         u"aaaa"_qs,
         {bold(1, 3)},
         2,
         2,
         u"a"_qs,
         u"aaaaa"_qs,
         {bold(1, 4)}},
        {"the plain letter before the run deleted",
         u"aab"_qs,
         {bold(1, 3)},
         0,
         1,
         {},
         u"ab"_qs,
         {bold(0, 2)}},
        {"the run's last letter deleted, an equal plain one after",
         u"abb"_qs,
         {bold(0, 2)},
         1,
         2,
         {},
         u"ab"_qs,
         {bold(0, 1)}},
        {"the plain letter after the run deleted", u"abb"_qs, {bold(0, 2)}, 2, 3, {}, u"ab"_qs, {bold(0, 2)}},
        {"the run's first letter deleted, an equal plain one before",
         u"aab"_qs,
         {bold(1, 3)},
         1,
         2,
         {},
         u"ab"_qs,
         {bold(1, 2)}},
        {"a whole run deleted between equal letters", u"aaa"_qs, {bold(1, 2)}, 1, 2, {}, u"aa"_qs, {}},
        {"a selection before the run typed over with its letters",
         u"abab"_qs,
         {bold(2, 4)},
         0,
         1,
         u"ab"_qs,
         u"abbab"_qs,
         {bold(3, 5)}},
        {"the run typed over whole keeps its mark",
         u"xaay"_qs,
         {bold(1, 3)},
         1,
         3,
         u"a"_qs,
         u"xay"_qs,
         {bold(1, 2)}},
        {"marks of two kinds keep their order",
         u"bbb"_qs,
         {bold(0, 1), italicB},
         1,
         1,
         u"b"_qs,
         u"bbbb"_qs,
         {bold(0, 1), {2, 3, TextMarkType::italic, std::nullopt}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BlockTextEditingController controller(c.text, c.marks);
        controller.replace(c.from, c.to, c.typed);
        EXPECT_EQ(controller.logicalText(), c.after);
        EXPECT_EQ(controller.marks(), c.expected);
    }
}

TEST(TextMarkStyleTest, OneRangePerRunOfEqualMarksClampedToTheText) {
    // Over 8 letters the marks change at 2, 4, 6 and 7. Letter 6 has no mark and gets no range,
    // and the last mark is cut from 40 to the end of the text.
    const TextMarks marks{bold(0, 4), {2, 6, TextMarkType::italic, std::nullopt}, bold(7, 40)};
    const auto ranges = TextMarkStyle::formatRanges(8, marks, QTextCharFormat());
    ASSERT_EQ(ranges.size(), 4);
    // Pairs of start and length, not start and end: bold alone, bold with italic, italic alone,
    // then the cut bold.
    const std::pair<int, int> spans[] = {{0, 2}, {2, 2}, {4, 2}, {7, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ranges[i].start, spans[i].first);
        EXPECT_EQ(ranges[i].length, spans[i].second);
    }
    EXPECT_EQ(ranges[0].format.fontWeight(), QFont::Bold);
    EXPECT_FALSE(ranges[0].format.fontItalic());
    EXPECT_TRUE(ranges[1].format.fontItalic());
    EXPECT_EQ(ranges[1].format.fontWeight(), QFont::Bold);
    EXPECT_NE(ranges[2].format.fontWeight(), QFont::Bold);
}

TEST(TextMarkStyleTest, LinksAndUnderlineShareOneUnderlineAndOnlyTargetsAreLinks) {
    const auto format = TextMarkStyle::apply(
        QTextCharFormat(), {TextMarkType::link, TextMarkType::underline, TextMarkType::strikethrough});
    EXPECT_TRUE(format.fontUnderline());
    EXPECT_TRUE(format.fontStrikeOut());
    // The colour comes from the link; underline and strikethrough leave it as it is.
    EXPECT_EQ(format.foreground().color(), QColor::fromRgba(0xFF4F8CFFu));
    const TextMarks marks{{0, 3, TextMarkType::link, std::nullopt},
                          {3, 6, TextMarkType::link, u"https://a.example"_qs}};
    // A link mark without a target does not count as a link here.
    EXPECT_EQ(TextMarkStyle::linkAt(marks, 1), std::nullopt);
    EXPECT_EQ(TextMarkStyle::linkAt(marks, 3), u"https://a.example"_qs);
    // The end is not part of the mark, so offset 3 finds the target and offset 6 does not.
    EXPECT_EQ(TextMarkStyle::linkAt(marks, 6), std::nullopt);
}

} // namespace
