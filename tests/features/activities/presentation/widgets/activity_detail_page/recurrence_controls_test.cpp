#include "features/activities/presentation/widgets/activity_detail_page/recurrence_controls.h"

#include "shared/widgets/ui_scope.h"
#include "support/task_runner.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using test_support::processPendingEvents;

// A segment or a day circle answers a click: pressed and let go with the primary button on the
// same piece. A press dragged onto a neighbour, or the secondary button, chooses nothing.
TEST(RecurrenceControlsTest, PiecesAnswerOnlyAClickOnThemselves) {
    QList<int> reported;
    UiScope scope;
    auto *pill = new SegmentedPill({{"Day of month", 0}, {"Week of month", 1}, {"Last day", 2}}, 0,
                                   [&reported](int value) { reported.append(value); });
    auto *days = new CircleDayPicker(
        7, {}, [](int n) { return QString::number(n); }, [&reported](int n) { reported.append(10 + n); },
        true);
    auto *content = new QWidget;
    pill->setParent(content);
    days->setParent(content);
    scope.setContent(content);
    scope.resize(420, 200);
    scope.show();
    pill->setGeometry(0, 0, 400, pill->sizeHint().height());
    days->setGeometry(0, 80, 400, days->heightForWidth(400));
    processPendingEvents();

    struct Case {
        const char *name;
        QWidget *widget;
        QPoint down;
        QPoint up;
        Qt::MouseButton button;
        // A vector: comparing an empty QList with a cleared one hands memcmp a null pointer.
        std::vector<int> expected;
    };
    const auto segment = [pill](int i) { return pill->segmentRect(i).center().toPoint(); };
    const auto circle = [days](int n) { return days->circleRect(n).center().toPoint(); };
    ASSERT_FALSE(pill->segmentRect(2).isEmpty());
    const Case cases[] = {
        {"segment_click", pill, segment(2), segment(2), Qt::LeftButton, {2}},
        {"segment_already_selected", pill, segment(0), segment(0), Qt::LeftButton, {0}},
        {"segment_let_go_on_neighbour", pill, segment(1), segment(2), Qt::LeftButton, {}},
        {"segment_secondary_button", pill, segment(1), segment(1), Qt::RightButton, {}},
        {"circle_click", days, circle(3), circle(3), Qt::LeftButton, {13}},
        {"circle_let_go_on_neighbour", days, circle(3), circle(4), Qt::LeftButton, {}},
        {"circle_secondary_button", days, circle(5), circle(5), Qt::RightButton, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        QTest::mousePress(c.widget, c.button, {}, c.down);
        QTest::mouseRelease(c.widget, c.button, {}, c.up);
        EXPECT_EQ(std::vector<int>(reported.cbegin(), reported.cend()), c.expected);
    }
}
