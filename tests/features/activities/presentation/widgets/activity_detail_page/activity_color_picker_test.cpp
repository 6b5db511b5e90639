#include "features/activities/presentation/widgets/activity_detail_page/activity_color_picker.h"

#include "shared/widgets/ui_scope.h"
#include "support/strongest_ink.h"
#include "support/task_runner.h"

#include <QTest>

#include <gtest/gtest.h>

using test_support::colorDistance;
using test_support::processPendingEvents;
using test_support::strongestInk;

// On desktop the circles stand in a bordered pill at the end of the row; on compact the
// no-colour circle heads a bordered box and the colours wrap beside it. The chosen colour glows
// in its own colour around its ring.
TEST(ActivityColorPickerTest, TheCirclesStandInTheirFrameAndTheChosenOneGlows) {
    struct Case {
        const char *name;
        bool desktop;
        int width;
    };
    for (const Case &c : {Case{"desktop", true, 420}, Case{"compact_narrow", false, 260}}) {
        SCOPED_TRACE(c.name);
        UiScope scope;
        const qint64 green = kActivityPalette[3];
        auto *picker = new ActivityColorPicker(green, {}, c.desktop);
        scope.setContent(picker);
        scope.resize(c.width, picker->heightForWidth(c.width));
        scope.show();
        processPendingEvents();
        // Without the keyboard's ring.
        picker->clearFocus();
        processPendingEvents();

        const QRectF frame = picker->frameRect();
        for (int i = 0; i < 11; ++i)
            EXPECT_TRUE(frame.contains(picker->circleRect(i))) << "circle " << i;
        if (c.desktop) {
            EXPECT_NEAR(frame.right(), picker->width(), 1) << "the pill ends the row";
        } else {
            for (int i = 1; i < 11; ++i)
                EXPECT_GT(picker->circleRect(i).left(), picker->circleRect(0).right()) << "beside the none";
            EXPECT_GT(picker->circleRect(10).top(), picker->circleRect(1).top()) << "the colours wrap";
        }

        // The scope paints the page under the picker.
        const QImage image = scope.grab().toImage();
        const QPointF offset = picker->mapTo(&scope, QPointF(0, 0));
        const AppColors &colors = UiScope::themeFor(picker).colors;
        const QColor background = colors.background;
        const QRectF border = QRectF(frame.center().x() - 2, frame.top(), 4, 1.5).translated(offset);
        EXPECT_LT(colorDistance(strongestInk(image, border, background), colors.separator()), 30)
            << "the frame's border";
        const QRectF chosen = picker->circleRect(4).translated(offset);
        const QRectF glow(chosen.right() + 2, chosen.center().y() - 1, 2, 2);
        const QColor tint = strongestInk(image, glow, background);
        EXPECT_GT(tint.green(), tint.red()) << "a glow of the chosen green";
    }
}

// A circle is chosen by a click on it; a press let go on another circle, or the secondary
// button, chooses nothing.
TEST(ActivityColorPickerTest, ACircleIsChosenOnlyByAClickOnIt) {
    QList<std::optional<qint64>> chosen;
    UiScope scope;
    auto *picker = new ActivityColorPicker(
        std::nullopt, [&chosen](std::optional<qint64> value) { chosen.append(value); }, true);
    scope.setContent(picker);
    scope.resize(420, picker->heightForWidth(420));
    scope.show();
    processPendingEvents();
    const auto centre = [picker](int i) { return picker->circleRect(i).center().toPoint(); };

    QTest::mousePress(picker, Qt::LeftButton, {}, centre(4));
    QTest::mouseRelease(picker, Qt::LeftButton, {}, centre(5));
    QTest::mouseClick(picker, Qt::RightButton, {}, centre(4));
    EXPECT_TRUE(chosen.isEmpty());
    QTest::mouseClick(picker, Qt::LeftButton, {}, centre(4));
    EXPECT_EQ(chosen, QList<std::optional<qint64>>{kActivityPalette[3]});
    QTest::mouseClick(picker, Qt::LeftButton, {}, centre(0));
    EXPECT_EQ(chosen.size(), 2);
    EXPECT_FALSE(chosen.value(1).has_value()) << "the no-colour circle reports none";
}
