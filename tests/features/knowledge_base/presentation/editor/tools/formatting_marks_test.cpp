/*
 * Checks the rules that turn a selection and a user's choice into text marks. The first tests go
 * through an editing controller, which holds the text, selection and marks that a toggle reads and
 * changes. The link tests pass mark lists and ranges directly and compare the returned list, so
 * they need no controller.
 */
#include "features/knowledge_base/presentation/editor/tools/formatting_marks.h"

#include "features/knowledge_base/presentation/editor/block_text_editing_controller.h"

#include <gtest/gtest.h>

namespace {

using FormattingMarks::Range;

// The end is exclusive: 0 to 5 covers "hello" in "hello world". Without an address the href is
// absent, not empty.
TextMark mark(int start, int end, TextMarkType type, std::optional<QString> href = std::nullopt) {
    return {start, end, type, std::move(href)};
}

TEST(FormattingMarksTest, TheSelectionIsTheOrderedNonEmptyRangeInsideTheText) {
    BlockTextEditingController controller(u"hello"_qs);
    // The selection runs backwards, from 4 to 1, and has to come out as 1 to 4.
    controller.setSelection(4, 1);
    EXPECT_EQ(FormattingMarks::logicalSelection(controller), (Range{1, 4}));
    controller.setCaret(2);
    EXPECT_EQ(FormattingMarks::logicalSelection(controller), std::nullopt);
    // The raw form's placeholder alone selects nothing.
    controller.setRawValue(controller.rawText(), 0, 1);
    // Raw offsets 0 to 1 hold only the placeholder, which is not part of the logical text, so the
    // range shrinks to nothing.
    EXPECT_EQ(FormattingMarks::logicalSelection(controller), std::nullopt);
}

TEST(FormattingMarksTest, BoldCoversAPartlyBoldSelectionAndRemovesAWhollyBoldOne) {
    BlockTextEditingController controller(u"hello world"_qs, {mark(0, 3, TextMarkType::bold)});
    controller.setSelection(0, 5);
    // Bold covers 0 to 3 of the selected 0 to 5, so it is not active and the toggle adds it. The
    // result is one merged mark, not two adjoining ones.
    EXPECT_FALSE(FormattingMarks::activeMarks(controller.marks(), {0, 5}).contains(TextMarkType::bold));
    FormattingMarks::toggle(controller, TextMarkType::bold);
    EXPECT_EQ(controller.marks(), TextMarks{mark(0, 5, TextMarkType::bold)});
    EXPECT_EQ(FormattingMarks::activeMarks(controller.marks(), {0, 5}), std::set{TextMarkType::bold});
    FormattingMarks::toggle(controller, TextMarkType::bold);
    EXPECT_TRUE(controller.marks().isEmpty());
    // Without a selection nothing happens.
    controller.setCaret(2);
    FormattingMarks::toggle(controller, TextMarkType::italic);
    EXPECT_TRUE(controller.marks().isEmpty());
}

TEST(FormattingMarksTest, AddressesAreNormalisedWithTheSchemeTestedInAnyCase) {
    const QList<std::pair<QString, QString>> cases{
        {u"example.com"_qs, u"https://example.com"_qs},
        {u"  http://example.com/a  "_qs, u"http://example.com/a"_qs},
        {u"https://x.org"_qs, u"https://x.org"_qs},
        {u"HTTP://X.ORG"_qs, u"HTTP://X.ORG"_qs},
        {u"Https://x.org"_qs, u"Https://x.org"_qs},
        {u"ftp://x.org"_qs, u"https://ftp://x.org"_qs},
    };
    for (const auto &[typed, stored] : cases) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(FormattingMarks::normalizeUrl(typed), stored);
    }
}

TEST(FormattingMarksTest, TheLinkAnswerReplacesLinksInsideTheSelectionOrTogglesABareLink) {
    // The new range cuts the first link from 0-4 to 0-2 and the second from 6-12 to 8-12, and also
    // covers the unlinked gap from 4 to 6.
    const TextMarks partly{mark(0, 4, TextMarkType::link, u"https://a"_qs),
                           mark(6, 12, TextMarkType::link, u"https://b"_qs)};
    // A new address over [2, 8): one link inside, the outer parts of the old ones stay.
    EXPECT_EQ(FormattingMarks::applyLinkAnswer(partly, {2, 8}, u" c.org "_qs),
              (TextMarks{mark(0, 2, TextMarkType::link, u"https://a"_qs),
                         mark(2, 8, TextMarkType::link, u"https://c.org"_qs),
                         mark(8, 12, TextMarkType::link, u"https://b"_qs)}));

    const TextMarks whole{mark(0, 5, TextMarkType::link, u"https://a"_qs)};
    EXPECT_EQ(FormattingMarks::initialLinkAddress(whole, {1, 3}), u"https://a"_qs);
    // The selection runs past the link's end at 5, so there is no single address to offer.
    EXPECT_EQ(FormattingMarks::initialLinkAddress(whole, {3, 7}), QString());
    // A blank answer, spaces included, removes a whole link instead of storing "https://".
    for (const QString &blank : {QString(), u"   "_qs}) {
        EXPECT_TRUE(FormattingMarks::applyLinkAnswer(whole, {0, 5}, blank).isEmpty());
        // On unlinked text the same blank answer adds a link mark without an address, so a blank
        // acts as a plain toggle.
        EXPECT_EQ(FormattingMarks::applyLinkAnswer({}, {0, 5}, blank),
                  TextMarks{mark(0, 5, TextMarkType::link)});
    }
}

} // namespace
