/*
 * Checks how typed text is reduced to digits and split into segments of given lengths, first
 * through format alone and then installed on a QLineEdit. A separator appears only once the next
 * segment has a digit: "12" stays as it is, and "120" becomes "12.0".
 */
#include "shared/widgets/segmented_digits_formatter.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace {

struct Case {
    const char *typed;
    const char *shown;
};

TEST(SegmentedDigitsFormatter, DatesKeepDigitsInTheirSegmentsWithoutATrailingSeparator) {
    const SegmentedDigitsFormatter date({2, 2, 4}, QStringLiteral("."));
    const Case cases[] = {
        {"", ""},
        {"1", "1"},
        {"12", "12"},
        {"120", "12.0"},
        {"1203", "12.03"},
        {"12032", "12.03.2"},
        {"12032024", "12.03.2024"},
        {"120320249", "12.03.2024"},  // a ninth digit is dropped
        {"2024-01-05", "20.24.0105"}, // pasted: digits only, segmented again
        {"123", "12.3"},              // the separator of "12.3" deleted
        {"1a2b.", "12"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(date.format(QString::fromLatin1(c.typed)), QString::fromLatin1(c.shown)) << c.typed;
}

TEST(SegmentedDigitsFormatter, TimesAndEmptySeparators) {
    const SegmentedDigitsFormatter time({2, 2}, QStringLiteral(":"));
    // Segments fill from the left and are not read as a time, so the first two digits go together
    // and 930 does not become 9:30.
    EXPECT_EQ(time.format(QStringLiteral("930")), QStringLiteral("93:0"));
    EXPECT_EQ(time.format(QStringLiteral("ab")), QString());
    // The segments hold 2 + 2 digits, so the fifth is dropped.
    EXPECT_EQ(time.format(QStringLiteral("12345")), QStringLiteral("12:34"));
    const SegmentedDigitsFormatter plain({2, 2}, QString());
    EXPECT_EQ(plain.format(QStringLiteral("1234")), QStringLiteral("1234"));
}

TEST(SegmentedDigitsFormatter, AppliesToWhatTheUserTypesOnlyAndPutsTheCaretAtTheEnd) {
    QLineEdit field;
    SegmentedDigitsFormatter({2, 2, 4}, QStringLiteral(".")).install(&field);
    field.setText(QStringLiteral("not formatted"));
    EXPECT_EQ(field.text(), QStringLiteral("not formatted"));
    field.clear();
    // The x is dropped, and the eight digits with two separators make ten characters, which is
    // where the caret is expected.
    QTest::keyClicks(&field, QStringLiteral("0105x2025"));
    EXPECT_EQ(field.text(), QStringLiteral("01.05.2025"));
    EXPECT_EQ(field.cursorPosition(), 10);
    field.setCursorPosition(3);
    // Removing the separator leaves the same eight digits, so formatting puts it back and sends
    // the caret to the end.
    QTest::keyClick(&field, Qt::Key_Backspace); // the separator after "01"
    EXPECT_EQ(field.text(), QStringLiteral("01.05.2025"));
    EXPECT_EQ(field.cursorPosition(), 10);
}

} // namespace
