// The activity form from the keyboard: after a menu the keyboard is where the user left it.
#include "features/activities/presentation/bloc/activity_detail_form_cubit.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_rig.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_row.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using test_support::ActivityDetailRig;

namespace {

// How many columns of the row's top edge are tinted by the focus ring, the accent drawn with
// antialiasing over the grey of the form.
int ringColumns(QWidget *row) {
    const QImage image = row->grab().toImage();
    const QColor ring = UiScope::themeFor(row).primary;
    int count = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < 4; ++y) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.blue() - pixel.red() > (ring.blue() - ring.red()) / 3) {
                ++count;
                break;
            }
        }
    }
    return count;
}

} // namespace

// A choice made in a field's menu, or the menu dismissed, gives the keyboard back to that field's
// row, also when the choice rebuilds its section or shows new rows above it.
TEST(ActivityDetailFormKeyboardTest, AMenuGivesTheKeyboardBackToTheRowItOpenedFrom) {
    struct Case {
        const char *name;
        const char *field;
        int choice; // the menu's row; -1 dismisses with Escape
        std::function<bool(const ActivityDetailFormState &)> chosen;
    };
    const Case cases[] = {
        {"type: habit", "typeField", 2,
         [](const ActivityDetailFormState &s) { return s.selectedType == ActivityType::habit; }},
        {"recurrence: daily", "periodicityField", 1,
         [](const ActivityDetailFormState &s) {
             return s.selectedPeriodicity == ActivityPeriodicity::daily;
         }},
        {"priority", "priorityField", 3,
         [](const ActivityDetailFormState &s) { return s.selectedPriority == ActivityPriority::critical; }},
        {"status dismissed", "statusField", -1,
         [](const ActivityDetailFormState &s) { return s.selectedStatus == ActivityStatus::notStarted; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ActivityDetailRig rig;
        rig.show(1200);
        // The keyboard focus is only told in the active window; a window not put on screen is made
        // active by hand.
        QApplication::setActiveWindow(&rig.window);
        auto *host = rig.openForm();
        ASSERT_NE(host, nullptr);
        auto *field = rig.window.findChild<ActivityDetailRow *>(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Space);
        rig.settle();
        auto *menu = rig.window.findChild<AnchoredMenu *>();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->hasFocus());
        if (c.choice < 0) {
            QTest::keyClick(menu, Qt::Key_Escape);
        } else {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(c.choice).center().toPoint());
        }
        rig.settle();
        EXPECT_TRUE(c.chosen(host->formCubit().state()));

        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), QString::fromLatin1(c.field));
        auto *now = rig.window.findChild<ActivityDetailRow *>(QString::fromLatin1(c.field));
        ASSERT_NE(now, nullptr);
        EXPECT_GT(ringColumns(now), now->width() * 9 / 10) << "the row shows the focus ring";
        host->closeWithoutSaving();
        rig.settle();
    }
}
