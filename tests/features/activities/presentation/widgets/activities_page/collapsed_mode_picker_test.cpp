#include "features/activities/presentation/widgets/activities_page/collapsed_mode_picker.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"

#include "core/clock/manual_clock.h"
#include "support/hang_guard.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A picker of size 52 at (100, 100) on a plain page.
class CollapsedModePickerTest : public ::testing::Test {
protected:
    void SetUp() override { AnimationClock::set(&clock); }
    void TearDown() override {
        scope.close();
        AnimationClock::set(nullptr);
    }
    void build(bool glass) {
        scope.resize(400, 600);
        page = new QWidget;
        scope.setContent(page);
        picker = new CollapsedModePicker(
            {.modeOrder = QStringList{"list", "timeline", "days", "calendar"}, .size = 52, .glass = glass},
            page);
        picker->setGeometry(QRect(QPoint(100, 100), picker->sizeHint()));
        scope.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope, test_support::kHangGuardMs));
    }
    // The widget's own drawing over white, children included, no window background.
    static QImage drawn(QWidget *widget) {
        QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        widget->render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 0))};
    UiScope scope;
    QWidget *page = nullptr;
    CollapsedModePicker *picker = nullptr;
};

// The glass circles cast a shadow below them, the button on the page and each circle of the menu,
// the first 8 px under the button; the plain button casts none, and its menu is a card 8 px under
// it that casts one, holding its circles 4 px in.
TEST_F(CollapsedModePickerTest, GlassCirclesCastTheirShadow) {
    for (const bool glass : {true, false}) {
        SCOPED_TRACE(glass ? "glass" : "plain");
        build(glass);
        const QImage page_ = drawn(page);
        const QColor below = page_.pixelColor(126, 100 + 52 + 4), far = page_.pixelColor(10, 10);
        EXPECT_EQ(far, QColor(Qt::white));
        if (glass)
            EXPECT_LT(below.lightness(), far.lightness());
        else
            EXPECT_EQ(below, far);

        picker->open();
        clock.advance(200ms);
        QWidget *menu = picker->menu();
        ASSERT_NE(menu, nullptr);
        QWidget *first = nullptr;
        for (QWidget *circle : menu->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!first || circle->y() < first->y()) first = circle;
        ASSERT_NE(first, nullptr);
        const QPoint top = first->mapTo(picker->window(), QPoint(0, 0));
        EXPECT_EQ(top.y(), picker->mapTo(picker->window(), QPoint(0, 52)).y() + (glass ? 8 : 12));
        const QImage menu_ = drawn(menu);
        QWidget *last = first;
        for (QWidget *circle : menu->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (circle->y() > last->y()) last = circle;
        // Below the last circle: its own shadow, or past the card's 4 px the card's shadow.
        const QRect circle = last->geometry();
        EXPECT_LT(menu_.pixelColor(circle.center().x(), circle.bottom() + (glass ? 4 : 8)).lightness(), 255);
        picker->close();
        clock.advance(200ms);
        scope.setContent(nullptr);
        delete page;
        page = nullptr;
    }
}

} // namespace
