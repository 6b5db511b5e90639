#include "shared/widgets/overlays/anchored_menu.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

struct PlacementCase {
    const char *name;
    QPointF anchor;
    QSizeF panel;
    QSizeF window;
    QPointF expected;
};

const PlacementCase kPlacementCases[] = {
    {"right_and_below_when_there_is_room", {300, 200}, {250, 200}, {1200, 800}, {300, 200}},
    {"left_of_the_anchor_near_the_right_edge", {1100, 100}, {250, 200}, {1200, 800}, {850, 100}},
    {"moved_up_near_the_bottom", {100, 750}, {250, 200}, {1200, 800}, {100, 592}},
    {"bottom_right_corner", {1190, 790}, {250, 200}, {1200, 800}, {940, 592}},
    {"corner_anchor_keeps_the_margin", {2, 2}, {250, 200}, {1200, 800}, {8, 8}},
    {"taller_than_the_window_starts_at_the_top", {100, 300}, {250, 784}, {1200, 800}, {100, 8}},
    {"narrow_window_keeps_the_left_margin", {50, 50}, {184, 100}, {200, 400}, {8, 50}},
    {"exact_fit_on_the_right_stays_right", {942, 100}, {250, 200}, {1200, 800}, {942, 100}},
};

class AnchoredMenuPlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(AnchoredMenuPlacementTest, KeepsThePanelInsideTheWindow) {
    const auto &c = GetParam();
    EXPECT_EQ(AnchoredMenu::position(c.anchor, c.panel, c.window), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnchoredMenuPlacementTest, testing::ValuesIn(kPlacementCases),
                         [](const auto &info) { return std::string(info.param.name); });

enum class Choice { edit, duplicate, remove };

class AnchoredMenuTest : public testing::Test {
protected:
    void SetUp() override {
        AnimationClock::set(&clock);
        scope.resize(1200, 800);
        page = new QWidget;
        beneath = new QPushButton(QStringLiteral("beneath"), page);
        beneath->setGeometry(20, 700, 200, 60);
        scope.setContent(page);
        scope.show();
    }
    void TearDown() override { AnimationClock::set(nullptr); }

    AnchoredMenu *open(QList<AnchoredMenuEntry<Choice>> entries, QPoint at = {300, 200}) {
        auto *menu =
            showAnchoredMenu<Choice>(page, page->mapToGlobal(at), std::move(entries),
                                     [this](std::optional<Choice> choice) { answers.append(choice); });
        clock.advance(120ms);
        return menu;
    }

    QList<AnchoredMenuEntry<Choice>> standardEntries() {
        return {
            AnchoredMenuOption<Choice>{Choice::edit, QStringLiteral("Edit")},
            AnchoredMenuDivider<Choice>{},
            AnchoredMenuOption<Choice>{Choice::duplicate, QStringLiteral("Duplicate"), {}, true},
            AnchoredMenuOption<Choice>{Choice::remove, QStringLiteral("Delete"), {}, false, true},
        };
    }

    ManualClock clock;
    UiScope scope;
    QWidget *page = nullptr;
    QPushButton *beneath = nullptr;
    QList<std::optional<Choice>> answers;
};

TEST_F(AnchoredMenuTest, ClickingARowAnswersItsValueOnce) {
    AnchoredMenu *menu = open(standardEntries());
    EXPECT_DOUBLE_EQ(menu->panelRect().width(), 250);
    EXPECT_EQ(menu->panelRect().topLeft(), QPointF(300, 200));
    const QPoint row = menu->rowRect(2).center().toPoint();
    QTest::mouseClick(menu, Qt::LeftButton, {}, row);
    QTest::mouseClick(menu, Qt::LeftButton, {}, row);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers[0], Choice::duplicate);
}

TEST_F(AnchoredMenuTest, TheBarrierSwallowsTheOutsideClickAndAnswersNone) {
    QSignalSpy clicked(beneath, &QPushButton::clicked);
    AnchoredMenu *menu = open(standardEntries());
    // A click on a divider or on the panel's padding is no answer either.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(1).center().toPoint());
    EXPECT_TRUE(answers.isEmpty());

    // The click goes to whatever the window finds on top at that point, masks included.
    const QPoint onButton = scope.mapFromGlobal(beneath->mapToGlobal(QPoint(100, 30)));
    auto clickOnButton = [&] {
        QWidget *target = scope.childAt(onButton);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&scope, onButton));
    };
    clickOnButton();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_FALSE(answers[0]);
    EXPECT_EQ(clicked.count(), 0);
    clock.advance(120ms);
    // Once faded out the menu is gone and the page takes clicks again.
    clickOnButton();
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(AnchoredMenuTest, KeysMoveOverDividersChooseAndDismiss) {
    // Without a ticked row the first Down takes the first option, the first Up the last.
    QList<AnchoredMenuEntry<Choice>> unticked = standardEntries();
    std::get<AnchoredMenuOption<Choice>>(unticked[2]).selected = false;
    AnchoredMenu *menu = open(unticked);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down); // past the divider
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers[0], Choice::duplicate);

    menu = open(unticked);
    QTest::keyClick(menu, Qt::Key_Up); // wraps to the last option
    QTest::keyClick(menu, Qt::Key_Enter);
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[1], Choice::remove);

    // With a ticked row (Duplicate) the keys move on from it, so Down then Enter changes the choice.
    menu = open(standardEntries());
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_EQ(answers.size(), 3);
    EXPECT_EQ(answers[2], Choice::remove);

    menu = open(standardEntries());
    QTest::keyClick(menu, Qt::Key_Up); // over the divider
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_EQ(answers.size(), 4);
    EXPECT_EQ(answers[3], Choice::edit);

    menu = open(standardEntries());
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_EQ(answers.size(), 5);
    EXPECT_FALSE(answers[4]);
}

TEST_F(AnchoredMenuTest, ADisabledEntryCanBeNeitherClickedNorReachedByKeys) {
    auto entries = standardEntries();
    std::get<AnchoredMenuOption<Choice>>(entries[3]).enabled = false;
    AnchoredMenu *menu = open(entries);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(3).center().toPoint());
    EXPECT_TRUE(answers.isEmpty());
    // From the ticked Duplicate, Down skips the disabled last entry and wraps to the first.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers[0], Choice::edit);
}

TEST_F(AnchoredMenuTest, NoAnswerReachesAContextThatIsGone) {
    auto *context = new QWidget(page);
    bool answered = false;
    auto *menu = showAnchoredMenu<Choice>(context, page->mapToGlobal(QPoint(300, 200)), standardEntries(),
                                          [&](std::optional<Choice>) { answered = true; });
    clock.advance(120ms);
    delete context;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(0).center().toPoint());
    EXPECT_FALSE(answered);
}

TEST_F(AnchoredMenuTest, EmptyAndOverlongListsKeepToTheWindow) {
    AnchoredMenu *empty = open({});
    EXPECT_DOUBLE_EQ(empty->panelRect().height(), 12);
    QTest::keyClick(empty, Qt::Key_Escape);

    QList<AnchoredMenuEntry<Choice>> many;
    for (int i = 0; i < 60; ++i) {
        many.append(AnchoredMenuOption<Choice>{Choice::edit, QStringLiteral("Option %1").arg(i)});
    }
    AnchoredMenu *tall = open(many, {1150, 400});
    EXPECT_EQ(tall->panelRect(), QRectF(900, 8, 250, 784));
    // The last option scrolls into view from the keyboard.
    QTest::keyClick(tall, Qt::Key_Up);
    EXPECT_LE(tall->rowRect(59).bottom(), tall->panelRect().bottom());
    EXPECT_GE(tall->rowRect(59).top(), tall->panelRect().top());
}

// A row's fill comes over 90 ms as the pointer enters it and goes over 90 ms as it leaves, to
// another row or off the panel.
TEST_F(AnchoredMenuTest, ARowsFillFadesInAsThePointerEntersAndOutAsItLeaves) {
    AnchoredMenu *menu = open(standardEntries());
    // How much darker than the bare panel a row is on screen, right of its label.
    const auto depth = [menu](int row) {
        const QImage image = menu->grab().toImage();
        const QPointF inRow(menu->rowRect(row).right() - 30, menu->rowRect(row).center().y());
        const QPointF bare(menu->panelRect().center().x(), menu->panelRect().top() + 3);
        return qGray(image.pixel(bare.toPoint())) - qGray(image.pixel(inRow.toPoint()));
    };
    ASSERT_EQ(depth(0), 0);
    QTest::mouseMove(menu, menu->rowRect(0).center().toPoint());
    clock.advance(45ms);
    const int half = depth(0);
    clock.advance(45ms);
    const int full = depth(0);
    ASSERT_GE(full, 10);
    EXPECT_NEAR(half, full / 2.0, full / 4.0) << "entering";

    // From the first row to the last: one fades out while the other fades in.
    QTest::mouseMove(menu, menu->rowRect(3).center().toPoint());
    clock.advance(45ms);
    EXPECT_NEAR(depth(0), full / 2.0, full / 4.0) << "the row left";
    EXPECT_NEAR(depth(3), full / 2.0, full / 4.0) << "the row entered";
    clock.advance(45ms);
    EXPECT_EQ(depth(0), 0);
    EXPECT_EQ(depth(3), full);

    // Off the panel: the last row fades out the same way.
    QTest::mouseMove(menu, (menu->panelRect().bottomRight() + QPointF(40, 40)).toPoint());
    clock.advance(45ms);
    EXPECT_NEAR(depth(3), full / 2.0, full / 4.0) << "leaving the panel";
    clock.advance(45ms);
    EXPECT_EQ(depth(3), 0);
}

} // namespace
