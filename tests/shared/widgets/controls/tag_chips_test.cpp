/*
 * Covers the colours of a single tag chip and the row of removable chips built from a list of
 * tags. The chip cases read the computed fill and text colours under a light or dark theme. The
 * row cases share a fixture whose make() builds the chips inside a shown scope and whose callback
 * collects the reported ids in removed; reports arrive with a delay, so a test must advance the
 * manual clock before it looks for them.
 */
#include "shared/widgets/controls/selectable_chip.h"
#include "shared/widgets/controls/selected_tag_chips.h"
#include "shared/widgets/controls/selection_chip.h"
#include "shared/widgets/controls/tag_chip.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace std::chrono_literals;

namespace {

Tag aTag(const QString &id, const QString &name, qint64 color) {
    return Tag(Tag::Fields{.id = id, .name = name, .color = color});
}

TEST(TagChipTest, TintKeepsTheTagsAlphaAndReadsOnEveryLook) {
    struct Case {
        const char *name;
        AppTheme look;
        qint64 color;
        QRgb rgb;
        double alpha;
        QColor text;
    };
    // Colours are 0xAARRGGBB. 0x3FF00FF00 loses the bits above 32 and becomes 0xFF00FF00, an
    // opaque green.
    const Case cases[] = {
        {"light_opaque", AppThemeBuilder::lightTheme(), 0xFFFF0000, qRgb(255, 0, 0), 0.12,
         AppColors::light().textPrimary},
        {"dark_opaque", AppThemeBuilder::darkTheme(), 0xFFFF0000, qRgb(255, 0, 0), 0.22, Qt::white},
        {"half_alpha_before_the_tint", AppThemeBuilder::darkTheme(), 0x80FF0000, qRgb(255, 0, 0),
         0.22 * 128 / 255.0, Qt::white},
        // Values from other devices may carry bits above the colour's 32.
        {"wide_value_masked", AppThemeBuilder::lightTheme(), 0x3FF00FF00LL, qRgb(0, 255, 0), 0.12,
         AppColors::light().textPrimary},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        UiScope scope;
        scope.setTheme(k.look);
        auto *chip = new TagChip(aTag("t", "Work", k.color));
        scope.setContent(chip);
        EXPECT_EQ(chip->fillColor().rgb(), k.rgb);
        // The theme's tint multiplies the tag's own alpha: 0x80 on the dark look gives 0.22 * 128
        // / 255, about 0.11. The tolerance absorbs the rounding of the stored alpha.
        EXPECT_NEAR(chip->fillColor().alphaF(), k.alpha, 0.005);
        EXPECT_EQ(chip->textColor(), k.text);
    }
}

class SelectedTagChipsTest : public testing::Test {
protected:
    void SetUp() override { AnimationClock::set(&clock); }
    void TearDown() override { AnimationClock::set(nullptr); }

    SelectedTagChips *make(QList<Tag> tags, int width = 600) {
        auto *chips = new SelectedTagChips([this](const QString &id) { removed.append(id); });
        chips->setTags(std::move(tags));
        scope.setContent(chips);
        scope.resize(width, 200);
        scope.show();
        return chips;
    }

    // The clock is declared ahead of the scope because members are destroyed in reverse order, so
    // it outlives the widgets.
    ManualClock clock;
    UiScope scope;
    QStringList removed;
};

TEST_F(SelectedTagChipsTest, AnEmptyListTakesNoSpace) {
    SelectedTagChips *chips = make({});
    EXPECT_EQ(chips->heightForWidth(600), 0);
    EXPECT_EQ(chips->sizeHint().height(), 0);
    EXPECT_TRUE(chips->chips().isEmpty());
}

TEST_F(SelectedTagChipsTest, OnlyTheRemoveButtonReportsItsTag) {
    SelectedTagChips *chips = make({aTag("a", "Work", 0xFF3366FF), aTag("b", "Home", 0xFF33AA66)});
    ASSERT_EQ(chips->chips().size(), 2);
    SelectionChip *home = chips->chips()[1];

    QTest::mouseClick(home->chip(), Qt::LeftButton);
    // The time is advanced before checking that nothing came, otherwise a delayed report could be
    // missed.
    clock.advance(200ms);
    EXPECT_TRUE(removed.isEmpty());

    QTest::mouseClick(home->removeButton(), Qt::LeftButton);
    EXPECT_TRUE(removed.isEmpty()); // the tap lands after the press is seen
    clock.advance(200ms);
    EXPECT_EQ(removed, QStringList{"b"});

    chips->chips()[0]->removeButton()->setFocus();
    QTest::keyClick(chips->chips()[0]->removeButton(), Qt::Key_Space);
    clock.advance(200ms);
    EXPECT_EQ(removed, (QStringList{"b", "a"}));
}

TEST_F(SelectedTagChipsTest, ChipsWrapEightPixelsApart) {
    QList<Tag> tags;
    for (int i = 0; i < 6; ++i) {
        tags.append(aTag(QString::number(i), QStringLiteral("Tag number %1").arg(i), 0xFF3366FF));
    }
    SelectedTagChips *chips = make(tags, 260);
    const auto list = chips->chips();
    const QRect first = list[0]->geometry();
    EXPECT_EQ(first.topLeft(), QPoint(0, 0));
    int lines = 1;
    for (int i = 1; i < list.size(); ++i) {
        const QRect previous = list[i - 1]->geometry();
        const QRect rect = list[i]->geometry();
        if (rect.top() == previous.top()) {
            // QRect::right() is left + width - 1, so the next free pixel is right() + 1, and the 8
            // px gap follows it. The same holds for bottom() between lines.
            EXPECT_EQ(rect.left(), previous.right() + 1 + 8);
        } else {
            ++lines;
            EXPECT_EQ(rect.left(), 0);
            EXPECT_EQ(rect.top(), previous.bottom() + 1 + 8);
        }
        // 259 is the last pixel column of a row 260 wide.
        EXPECT_LE(rect.right(), 259);
    }
    // Without a second line the wrapping branch above would never have been checked.
    EXPECT_GT(lines, 1);
    // The height ends at the last line, with no gap added below it.
    EXPECT_EQ(chips->heightForWidth(260), list.last()->geometry().bottom() + 1);
}

} // namespace
