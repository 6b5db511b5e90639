#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_row.h"

#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_icons.h"
#include "shared/widgets/ui_scope.h"
#include "support/strongest_ink.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

using test_support::colorDistance;
using test_support::processPendingEvents;
using test_support::strongestInk;

// A row that can be cleared and opens something keeps both marks: its close button, then the
// chevron last; on desktop both sit in the value's pill.
TEST(ActivityDetailRowTest, TheCloseButtonStandsBeforeTheChevron) {
    for (const bool desktop : {false, true}) {
        SCOPED_TRACE(desktop ? "desktop" : "compact");
        UiScope scope;
        ActivityDetailRow::Content content;
        content.desktop = desktop;
        content.label = QStringLiteral("Icon");
        content.value = QStringLiteral("Selected");
        content.valueIcon = ActivityDetailIcons::kCelebration;
        content.icon = ActivityDetailIcons::kCelebration;
        auto *row = new ActivityDetailRow(content, {.onTap = [] {}, .onRemove = [] {}});
        scope.setContent(row);
        scope.resize(desktop ? 680 : 400, 60);
        scope.show();
        processPendingEvents();
        // Without the keyboard's ring.
        row->clearFocus();
        processPendingEvents();

        const QRect remove = row->removeButton()->geometry();
        // The scope paints the page under the row, which lies at its top left.
        ASSERT_EQ(row->mapTo(&scope, QPoint(0, 0)), QPoint(0, 0));
        const QImage image = scope.grab().toImage();
        const QColor background = UiScope::themeFor(row).colors.background;
        const QColor tertiary = UiScope::themeFor(row).colors.textTertiary;
        if (desktop) {
            const QRectF pill = row->pillRect();
            EXPECT_TRUE(pill.contains(QRectF(remove))) << "the close button lies in the pill";
            const QRectF chevron(remove.right() + 1, pill.top(), pill.right() - remove.right() - 1,
                                 pill.height());
            EXPECT_LT(colorDistance(strongestInk(image, chevron.toRect(), background), tertiary), 40);
        } else {
            const QRect chevron(remove.right() + 1, 0, row->width() - remove.right() - 1, row->height());
            EXPECT_GE(chevron.width(), 24) << "room for the chevron after the close button";
            EXPECT_LT(colorDistance(strongestInk(image, chevron, background), tertiary), 40);
        }
    }
}
