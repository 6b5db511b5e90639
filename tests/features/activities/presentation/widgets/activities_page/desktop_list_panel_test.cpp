#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"

#include "app/theme/fade_level.h"
#include "features/activities/domain/entities/activity_completion.h"
#include "features/activities/domain/entities/activity_exception_list.h"
#include "features/activities/domain/entities/activity_recurrence.h"
#include "features/activities/presentation/activities_bloc_fixture.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/overlays/undo_overlay.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"
#include "support/activity_exception_builder.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace std::chrono_literals;
using test_support::processEventsUntil;
using test_support::processPendingEvents;

namespace {

const QDate kDay(2026, 3, 4);

Tag tag(const QString &id, const QString &name) {
    return Tag(Tag::Fields{.id = id, .name = name});
}

KnowledgeItem page(const QString &id, const QString &title) {
    return KnowledgeItem(KnowledgeItem::Fields{.id = id, .title = title});
}

// A panel on the real activities state holder over the in-memory store, fed as the shell feeds it.
class DesktopListPanelTest : public testing::Test {
protected:
    void start(QList<Activity> activities, QList<ActivityException> exceptions = {}) {
        // A panel of an earlier start would still act on the state holder that goes now.
        delete panel;
        rig = std::make_unique<test_support::ActivitiesBlocRig>(std::move(activities), std::move(exceptions));
        rig->start();
        AnimationClock::set(&clock);
        panel = new DesktopListPanel(&rig->bloc, nullptr);
        panel->setDetailOpener([this](QWidget *, const Activity &a, QDateTime) { opened.append(a.id()); });
        panel->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        scope.setContent(panel);
        scope.resize(1800, 800);
        scope.setAttribute(Qt::WA_DontShowOnScreen);
        scope.show();
        feed();
    }
    void TearDown() override { AnimationClock::set(nullptr); }

    void feed() {
        panel->setParams({.activities = loadedActivities(rig->bloc.state()),
                          .exceptions = loadedExceptions(rig->bloc.state()),
                          .selectedDate = kDay,
                          .tags = tags,
                          .knowledgeItems = pages});
    }
    void settle() {
        // A prompt's answer reaches the waiting change on the next turn of the event loop.
        processPendingEvents();
        rig->settle();
        feed();
    }
    int rowOf(const QString &id) const {
        for (int i = 0; i < panel->rowCount(); ++i)
            if (panel->row(i).activity.id() == id) return i;
        return -1;
    }
    QPoint centreOf(QRectF rect) const { return rect.center().toPoint(); }
    QPoint markOf(int row) const { return centreOf(panel->cellRect(row, DesktopListRow::Cell::mark)); }
    // Offscreen windows get no pointer of their own; the move is sent as the window would.
    void hover(QPoint position) {
        QMouseEvent move(QEvent::MouseMove, position, panel->mapToGlobal(position), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &move);
    }
    void hold(QPoint position, QMouseEvent::Type type) {
        QMouseEvent event(type, position, panel->mapToGlobal(position), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &event);
    }
    AnchoredMenu *menu() const {
        const auto menus = scope.window()->findChildren<AnchoredMenu *>();
        return menus.isEmpty() ? nullptr : menus.last();
    }
    // Whether each row of the menu is drawn with its tick: ink at the row's far end.
    static QList<bool> tickedRows(AnchoredMenu *menu) {
        const QImage image = menu->grab().toImage();
        const double s = image.devicePixelRatio();
        QList<bool> ticked;
        for (int i = 0;; ++i) {
            const QRectF row = menu->rowRect(i);
            if (row.isEmpty()) break;
            const QRect end = QRectF(row.right() - 40, row.top() + 4, 32, row.height() - 8).toRect();
            int ink = 0;
            for (int y = int(end.top() * s); y < int(end.bottom() * s); ++y)
                for (int x = int(end.left() * s); x < int(end.right() * s); ++x)
                    if (qGray(image.pixel(x, y)) < 128) ++ink;
            ticked.append(ink > 8);
        }
        return ticked;
    }
    // The visible prompt's button with this text.
    QPushButton *promptButton(const QString &text) const {
        for (auto *dialog : scope.window()->findChildren<FadeScaleDialog *>()) {
            if (!dialog->takesInput()) continue;
            for (auto *button : dialog->findChildren<QPushButton *>())
                if (button->text() == text) return button;
        }
        return nullptr;
    }
    // The open prompt's title and text.
    QStringList promptTexts() const {
        QStringList texts;
        for (auto *dialog : scope.window()->findChildren<FadeScaleDialog *>()) {
            if (!dialog->takesInput()) continue;
            for (auto *label : dialog->findChildren<QLabel *>())
                texts.append(label->text());
        }
        return texts;
    }

    ManualClock clock{QDateTime(kDay, QTime(9, 0))};
    std::unique_ptr<test_support::ActivitiesBlocRig> rig;
    QList<Tag> tags;
    QList<KnowledgeItem> pages;
    UiScope scope;
    DesktopListPanel *panel = nullptr;
    QStringList opened;
};

} // namespace

TEST_F(DesktopListPanelTest, TheCheckBoxTakesClicksOnlyWhileItShows) {
    start({anActivity().id("a").title("Walk").on(kDay)});
    const int row = rowOf("a");
    ASSERT_EQ(row, 0);

    // Not hovered: the check box is hidden, so the click there is the row's and completes nothing.
    QTest::mouseClick(panel, Qt::LeftButton, {}, markOf(row));
    processPendingEvents();
    EXPECT_EQ(rig->stored("a")->status(), ActivityStatus::notStarted);

    hover(centreOf(panel->rowRect(row)));
    EXPECT_EQ(panel->hoveredRow(), row);
    hover(markOf(row));
    QTest::mouseClick(panel, Qt::LeftButton, {}, markOf(row));
    settle();
    EXPECT_EQ(rig->stored("a")->status(), ActivityStatus::completed);
    EXPECT_EQ(rowOf("a"), -1) << "a completed one-off leaves the list";
}

// The check box takes the click wherever it is painted, up to its right edge.
TEST_F(DesktopListPanelTest, TheCheckBoxTakesAClickAtItsPaintedEdge) {
    start({anActivity().id("a").title("Walk").on(kDay)});
    const int row = rowOf("a");
    ASSERT_EQ(row, 0);
    const QRectF rowRect = panel->rowRect(row);
    hover(centreOf(rowRect));
    clock.advance(200ms);
    ASSERT_EQ(panel->markShown(row), 1);
    // The box is what the hovered row paints on its middle line in its first 40 px, short of its title.
    const QImage image = panel->grab().toImage();
    const double s = image.devicePixelRatio();
    const int y = int(rowRect.center().y() * s);
    const QRgb fill = image.pixel(int((rowRect.left() + 12) * s), y);
    std::optional<int> boxRight;
    for (int x = int((rowRect.left() + 12) * s); x < int((rowRect.left() + 40) * s); ++x)
        if (image.pixel(x, y) != fill) boxRight = x;
    ASSERT_TRUE(boxRight) << "no check box painted";
    const QPoint edge(int(*boxRight / s) - 1, int(rowRect.center().y()));
    hover(edge);
    QTest::mouseClick(panel, Qt::LeftButton, {}, edge);
    settle();
    EXPECT_EQ(rig->stored("a")->status(), ActivityStatus::completed);
    EXPECT_TRUE(opened.isEmpty()) << "the click opened the row";
}

// The hovered row's check box fades in over 120 ms while the row left fades back to its icon,
// each from where it stands.
TEST_F(DesktopListPanelTest, TheCheckBoxFadesInOnHoverAndOutWhenLeft) {
    start({anActivity().id("a").title("Walk").on(kDay).at(QTime(8, 0)),
           anActivity().id("b").title("Read").on(kDay).at(QTime(9, 0))});
    const int a = rowOf("a");
    const int b = rowOf("b");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(panel->markShown(a), 0);

    hover(centreOf(panel->rowRect(a)));
    clock.advance(60ms);
    EXPECT_NEAR(panel->markShown(a), 0.5, 0.02);
    clock.advance(60ms);
    EXPECT_EQ(panel->markShown(a), 1);

    hover(centreOf(panel->rowRect(b)));
    clock.advance(30ms);
    EXPECT_NEAR(panel->markShown(a), 0.75, 0.02);
    EXPECT_NEAR(panel->markShown(b), 0.25, 0.02);
    // Back to a before b has finished: a turns round from 0.75, b from 0.25.
    hover(centreOf(panel->rowRect(a)));
    clock.advance(30ms);
    EXPECT_NEAR(panel->markShown(a), 1, 0.02);
    EXPECT_NEAR(panel->markShown(b), 0, 0.02);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(panel, &leave);
    clock.advance(120ms);
    EXPECT_EQ(panel->markShown(a), 0);
}

// A row lights up at the press and keeps the highlight at least 110 ms; it opens 40 ms after the
// release, and not at all when the pointer moved away or the row left meanwhile.
TEST_F(DesktopListPanelTest, ARowLightsUpAtOnceAndOpensFortyMillisecondsAfterTheClick) {
    start({anActivity().id("a").title("Walk").on(kDay).at(QTime(8, 0)),
           anActivity().id("b").title("Read").on(kDay).at(QTime(9, 0))});
    const int row = rowOf("a");
    const QPoint title = centreOf(panel->cellRect(row, DesktopListRow::Cell::title));
    struct Case {
        const char *name;
        std::chrono::milliseconds held;
        // How long the highlight outlives the release.
        std::chrono::milliseconds after;
    };
    const Case cases[] = {{"a 20 ms click", 20ms, 90ms}, {"a 300 ms press", 300ms, 0ms}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        hold(title, QEvent::MouseButtonPress);
        EXPECT_TRUE(panel->isRowPressed(row));
        clock.advance(c.held);
        hold(title, QEvent::MouseButtonRelease);
        EXPECT_EQ(panel->isRowPressed(row), c.after > 0ms);
        clock.advance(39ms);
        EXPECT_TRUE(opened.isEmpty());
        clock.advance(1ms);
        EXPECT_EQ(opened, QStringList{"a"});
        if (c.after > 40ms) {
            clock.advance(c.after - 41ms);
            EXPECT_TRUE(panel->isRowPressed(row));
            clock.advance(1ms);
        }
        EXPECT_FALSE(panel->isRowPressed(row));
    }

    // Enter on the focused row is the same click.
    opened.clear();
    panel->setFocus();
    // Twice up lands on the top row, wherever the focus was.
    QTest::keyClick(panel, Qt::Key_Up);
    QTest::keyClick(panel, Qt::Key_Up);
    ASSERT_EQ(row, 0);
    QTest::keyClick(panel, Qt::Key_Return);
    EXPECT_TRUE(panel->isRowPressed(row));
    EXPECT_TRUE(opened.isEmpty());
    clock.advance(40ms);
    EXPECT_EQ(opened, QStringList{"a"});

    // Moved away: the highlight goes at once and nothing opens.
    opened.clear();
    hold(title, QEvent::MouseButtonPress);
    hold(title + QPoint(0, 60), QEvent::MouseMove);
    EXPECT_FALSE(panel->isRowPressed(row));
    hold(title + QPoint(0, 60), QEvent::MouseButtonRelease);
    clock.advance(200ms);
    EXPECT_TRUE(opened.isEmpty());

    // Gone within the 40 ms: nothing opens.
    hold(title, QEvent::MouseButtonPress);
    hold(title, QEvent::MouseButtonRelease);
    clock.advance(20ms);
    panel->setParams({.activities = {anActivity().id("b").on(kDay)}, .selectedDate = kDay});
    clock.advance(200ms);
    EXPECT_TRUE(opened.isEmpty());
}

// The hover fill is the secondary surface at half strength, in every look.
TEST_F(DesktopListPanelTest, TheHoveredRowIsFilledWithTheSecondarySurfaceAtHalf) {
    start({anActivity().id("a").title("Walk").on(kDay).at(QTime(8, 0))});
    // The empty gutter between the title and the time columns.
    const QRectF row = panel->rowRect(0);
    const QPoint gutter(int(row.left() + 452 * panel->scale()), int(row.center().y()));
    for (const AppTheme &look :
         {AppThemeBuilder::lightTheme(), AppThemeBuilder::darkTheme(), AppThemeBuilder::blackTheme()}) {
        SCOPED_TRACE(look.colors.background.name().toStdString());
        scope.setTheme(look);
        hover(QPoint(0, 0));
        const QColor base = panel->grab().toImage().pixelColor(gutter);
        hover(gutter);
        QImage expected(1, 1, QImage::Format_ARGB32);
        expected.fill(base);
        QPainter(&expected).fillRect(QRect(0, 0, 1, 1),
                                     faded(panel->colors().surfaceVariant, FadeLevel::half));
        const QColor shown = panel->grab().toImage().pixelColor(gutter);
        EXPECT_NEAR(shown.red(), expected.pixelColor(0, 0).red(), 1);
        EXPECT_NEAR(shown.green(), expected.pixelColor(0, 0).green(), 1);
        EXPECT_NEAR(shown.blue(), expected.pixelColor(0, 0).blue(), 1);
    }
}

// A row whose completion changes while it stays listed turns its check box over 160 ms.
TEST_F(DesktopListPanelTest, TheCheckBoxTurnsOver160Ms) {
    start({anActivity().id("s").title("Stretch").daily().startingOn({2026, 3, 1})});
    const int row = rowOf("s");
    ASSERT_EQ(row, 0);
    EXPECT_EQ(panel->checkLook(row), 0);
    rig->bloc.add(
        SaveActivityExceptionEvent{{.after = anException().id("x").forSeries("s").on(kDay).with(
                                        [](auto &f) { f.overrideStatus = ActivityStatus::completed; })}});
    settle();
    ASSERT_TRUE(panel->row(rowOf("s")).isCompleted);
    EXPECT_EQ(panel->checkLook(rowOf("s")), 0);
    clock.advance(80ms);
    EXPECT_NEAR(panel->checkLook(rowOf("s")), 0.5, 0.02);
    clock.advance(80ms);
    EXPECT_EQ(panel->checkLook(rowOf("s")), 1);

    // A row seen for the first time shows its state at once.
    start({anActivity().id("s").title("Stretch").daily().startingOn({2026, 3, 1})},
          {anException().id("x").forSeries("s").on(kDay).with(
              [](auto &f) { f.overrideStatus = ActivityStatus::completed; })});
    EXPECT_EQ(panel->checkLook(rowOf("s")), 1);
}

// Undo puts back the status and the last completion the toggle replaced, on the current version.
TEST_F(DesktopListPanelTest, UndoRestoresWhatTheToggleReplaced) {
    const QDate earlier(2026, 2, 1);
    start({anActivity()
               .id("a")
               .title("Report")
               .on(kDay)
               .status(ActivityStatus::inProgress)
               .lastCompletedOn(earlier)});
    panel->setFocus();
    QTest::keyClick(panel, Qt::Key_Down);
    QTest::keyClick(panel, Qt::Key_Space);
    settle();
    ASSERT_EQ(rig->stored("a")->status(), ActivityStatus::completed);

    // Another edit lands while the plate is up; undo must keep it.
    const Activity shown = *rig->stored("a");
    rig->bloc.add(UpdateActivityEvent{
        {.before = shown, .after = shown.copyWith({.title = QStringLiteral("Report v2")})}});
    settle();
    const auto contents = scope.window()->findChildren<UndoContent *>();
    ASSERT_FALSE(contents.isEmpty());
    UndoContent *undo = contents.last();
    QTest::mouseClick(undo, Qt::LeftButton, {}, undo->undoButtonRect().center().toPoint());
    settle();
    const Activity restored = *rig->stored("a");
    EXPECT_EQ(restored.status(), ActivityStatus::inProgress);
    EXPECT_EQ(restored.lastCompletedOn()->date(), earlier);
    EXPECT_EQ(restored.title(), "Report v2");
}

// Undo pressed while the toggle is still being written takes back the toggle once it is stored.
TEST_F(DesktopListPanelTest, UndoPressedBeforeTheToggleIsLoadedStillTakesItBack) {
    const Activity activity =
        anActivity().id("a").title("Report").on(kDay).status(ActivityStatus::inProgress);
    start({activity});
    rig->repository.hold(QStringLiteral("changeActivity"));
    panel->setFocus();
    QTest::keyClick(panel, Qt::Key_Down);
    QTest::keyClick(panel, Qt::Key_Space);
    test_support::processPendingEvents();
    const auto contents = scope.window()->findChildren<UndoContent *>();
    ASSERT_FALSE(contents.isEmpty());
    QTest::mouseClick(contents.last(), Qt::LeftButton, {},
                      contents.last()->undoButtonRect().center().toPoint());

    rig->repository.release(QStringLiteral("changeActivity"));
    EXPECT_TRUE(test_support::processEventsUntil([&] {
        const auto stored = rig->stored("a");
        return stored->updatedAt() != activity.updatedAt() && stored->status() == ActivityStatus::inProgress;
    })) << "status "
        << int(rig->stored("a")->status());
    settle();
    EXPECT_FALSE(rig->stored("a")->lastCompletedOn());
}

TEST_F(DesktopListPanelTest, ASeriesDayCompletesAndUndoReopensOnlyThatDay) {
    const QDate done(2026, 3, 2);
    start({anActivity().id("s").title("Stretch").daily().startingOn({2026, 3, 1}).completedOn({done})});
    panel->setFocus();
    QTest::keyClick(panel, Qt::Key_Down);
    QTest::keyClick(panel, Qt::Key_Space);
    settle();
    ASSERT_TRUE(ActivityCompletion::isCompletedOnDay(*rig->stored("s"), kDay));
    EXPECT_EQ(rowOf("s"), -1);
    const auto contents = scope.window()->findChildren<UndoContent *>();
    ASSERT_FALSE(contents.isEmpty());
    QTest::mouseClick(contents.last(), Qt::LeftButton, {},
                      contents.last()->undoButtonRect().center().toPoint());
    settle();
    EXPECT_FALSE(ActivityCompletion::isCompletedOnDay(*rig->stored("s"), kDay));
    EXPECT_TRUE(ActivityCompletion::isCompletedOnDay(*rig->stored("s"), done));
    EXPECT_EQ(rowOf("s"), 0);
}

// Menus open at the press and tick what the row shows, for a series row the day's occurrence with
// its own list. A click changes that same list: one occurrence's or, after asking, the series'.
TEST_F(DesktopListPanelTest, ATickInASeriesRowsMenuChangesTheListItTicked) {
    enum class Menu { tags, pages };
    enum class Answer { cancel, onlyThis, thisAndFollowing };
    struct Case {
        const char *name;
        Menu menu;
        bool ownList; // the day's occurrence has a list of its own
        int clicked;  // the menu's row: the first entry is in the series' list
        Answer answer;
        QStringList occurrence; // the day's list afterwards, as the row shows it
        QStringList series;     // the stored list of the series' row that holds the day, afterwards
        bool overridesKept;     // the occurrence keeps its other changes (title, status)
    };
    const Case cases[] = {
        {"cancel", Menu::tags, true, 0, Answer::cancel, {"t2"}, {"t1"}, true},
        {"only this", Menu::tags, true, 0, Answer::onlyThis, {"t2", "t1"}, {"t1"}, true},
        {"this and following",
         Menu::tags,
         true,
         0,
         Answer::thisAndFollowing,
         {"t2", "t1"},
         {"t2", "t1"},
         true},
        {"only this, no list of its own", Menu::tags, false, 1, Answer::onlyThis, {"t1", "t2"}, {"t1"}, true},
        {"pages, only this", Menu::pages, true, 0, Answer::onlyThis, {"p2", "p1"}, {"p1"}, true},
        {"pages, this and following",
         Menu::pages,
         true,
         0,
         Answer::thisAndFollowing,
         {"p2", "p1"},
         {"p2", "p1"},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool onTags = c.menu == Menu::tags;
        tags = {tag("t1", "Home"), tag("t2", "Work")};
        pages = {page("p1", "Plan"), page("p2", "Notes")};
        const QString own = onTags ? "t2" : "p2";
        start({anActivity().id("s").title("Stretch").daily().startingOn({2026, 3, 1}).with([](auto &f) {
                  f.tagIds = {"t1"};
                  f.knowledgeItemIds = {"p1"};
              })},
              {anException().id("x").forSeries("s").on(kDay).title("Stretch longer").with([&](auto &f) {
                  f.overrideStatus = ActivityStatus::inProgress;
                  if (!c.ownList) return;
                  (onTags ? f.overrideTagIds : f.overrideKnowledgeItemIds) = QStringList{own};
              })});
        const int row = rowOf("s");
        ASSERT_EQ(row, 0);
        const DesktopListRow::Cell cell =
            onTags ? DesktopListRow::Cell::tags : DesktopListRow::Cell::knowledge;
        const QImage cellBefore = panel->grab(panel->cellRect(row, cell).toAlignedRect()).toImage();
        const QStringList listBefore =
            onTags ? panel->row(row).activity.tagIds() : panel->row(row).activity.knowledgeItemIds();

        const QPoint press = centreOf(panel->cellRect(row, cell)) + QPoint(-30, 3);
        QTest::mousePress(panel, Qt::LeftButton, {}, press);
        AnchoredMenu *opened = menu();
        ASSERT_NE(opened, nullptr);
        const QPointF anchor = opened->mapFromGlobal(panel->mapToGlobal(press));
        EXPECT_NEAR(opened->panelRect().left(), anchor.x(), 1.0);
        EXPECT_NEAR(opened->panelRect().top(), anchor.y(), 1.0);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, press);
        if (!onTags) {
            // "Add / remove entries" leads to the picker of every page.
            QTest::mouseClick(opened, Qt::LeftButton, {}, opened->rowRect(0).center().toPoint());
            clock.advance(300ms);
            opened = menu();
            ASSERT_NE(opened, nullptr);
        }
        clock.advance(300ms);
        // Rows: the first entry, then the second; the ticks are what the row shows.
        const bool firstShown = !c.ownList;
        EXPECT_EQ(tickedRows(opened), (QList<bool>{firstShown, !firstShown}));

        QTest::mouseClick(opened, Qt::LeftButton, {}, opened->rowRect(c.clicked).center().toPoint());
        clock.advance(300ms);
        QPushButton *button = nullptr;
        switch (c.answer) {
        case Answer::cancel:
            button = promptButton("Cancel");
            break;
        case Answer::onlyThis:
            button = promptButton("Only this");
            break;
        case Answer::thisAndFollowing:
            button = promptButton("This and following");
            break;
        }
        ASSERT_NE(button, nullptr) << "a change of a series row asks first";
        EXPECT_EQ(promptTexts(),
                  (QStringList{"Apply change?", "Apply to this instance or to this and all following?"}));
        button->click();
        clock.advance(300ms);
        settle();

        // "This and following" leaves the days before with the series' list: a new series holds
        // the day from then on.
        const QList<Activity> rows = rig->liveStored();
        const auto holder = std::ranges::find_if(
            rows, [](const Activity &a) { return ActivityRecurrence::occursOnDay(a, kDay); });
        ASSERT_NE(holder, rows.end());
        const Activity series = *holder;
        EXPECT_EQ(onTags ? series.tagIds() : series.knowledgeItemIds(), c.series);
        EXPECT_EQ(series.title(), "Stretch");
        EXPECT_EQ(series.status(), ActivityStatus::notStarted);
        const Activity first = *rig->stored("s");
        EXPECT_EQ(onTags ? first.tagIds() : first.knowledgeItemIds(),
                  c.answer == Answer::thisAndFollowing ? QStringList{onTags ? "t1" : "p1"} : c.series);
        const int after = rowOf(series.id());
        ASSERT_GE(after, 0);
        const Activity &shown = panel->row(after).activity;
        EXPECT_EQ(onTags ? shown.tagIds() : shown.knowledgeItemIds(), c.occurrence);
        EXPECT_EQ(shown.title(), c.overridesKept ? "Stretch longer" : "Stretch");
        const QStringList names = onTags ? QStringList{"Home", "Work"} : QStringList{"Plan", "Notes"};
        QStringList shownNames;
        for (const QString &id : c.occurrence)
            shownNames.append(names[id.endsWith('1') ? 0 : 1]);
        EXPECT_EQ(onTags ? panel->row(after).tagsPreview : panel->row(after).knowledgePreview,
                  shownNames.join(", "));
        const QImage cellAfter = panel->grab(panel->cellRect(after, cell).toAlignedRect()).toImage();
        EXPECT_EQ(cellAfter != cellBefore, c.occurrence != listBefore) << "the row's cell is drawn anew";
    }
}

// A one-off row has only its own list: a click changes it without asking.
TEST_F(DesktopListPanelTest, ATickInAOneOffRowsMenuChangesItsListAtOnce) {
    tags = {tag("t1", "Home"), tag("t2", "Work")};
    start({anActivity().id("a").title("Report").on(kDay).with([](auto &f) { f.tagIds = {"t1"}; })});
    const QPoint press = centreOf(panel->cellRect(0, DesktopListRow::Cell::tags));
    QTest::mousePress(panel, Qt::LeftButton, {}, press);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, press);
    AnchoredMenu *opened = menu();
    ASSERT_NE(opened, nullptr);
    clock.advance(300ms);
    EXPECT_EQ(tickedRows(opened), (QList<bool>{true, false}));
    QTest::mouseClick(opened, Qt::LeftButton, {}, opened->rowRect(1).center().toPoint());
    clock.advance(300ms);
    settle();
    EXPECT_EQ(promptButton("Only this"), nullptr);
    EXPECT_EQ(rig->stored("a")->tagIds(), (QStringList{"t1", "t2"}));
    EXPECT_EQ(panel->row(rowOf("a")).tagsPreview, "Home, Work");
}

// With no tags or pages yet, the menus say so in a row drawn muted that cannot be chosen, rather
// than opening as an empty sliver.
TEST_F(DesktopListPanelTest, AMenuWithNothingToTickShowsItsEmptyState) {
    struct Case {
        const char *name;
        DesktopListRow::Cell cell;
        QString text;
    };
    const Case cases[] = {{"tags", DesktopListRow::Cell::tags, "No tags"},
                          {"pages", DesktopListRow::Cell::knowledge, "No entries"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start({anActivity().id("a").title("Report").on(kDay)});
        const QPoint press = centreOf(panel->cellRect(0, c.cell));
        QTest::mousePress(panel, Qt::LeftButton, {}, press);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, press);
        AnchoredMenu *opened = menu();
        ASSERT_NE(opened, nullptr);
        if (c.cell == DesktopListRow::Cell::knowledge) {
            // "Add / remove entries" leads to the picker of every page.
            QTest::mouseClick(opened, Qt::LeftButton, {}, opened->rowRect(0).center().toPoint());
            clock.advance(300ms);
            opened = menu();
            ASSERT_NE(opened, nullptr);
        }
        clock.advance(300ms);
        const QRectF row = opened->rowRect(0);
        ASSERT_FALSE(row.isEmpty()) << "a row, not an empty panel";
        EXPECT_TRUE(opened->panelRect().contains(row));
        // The row's text, in the muted colour, as wide as the words.
        const QImage image = opened->grab(row.toAlignedRect()).toImage();
        const QColor muted = UiScope::themeFor(opened).colors.textTertiary;
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (std::abs(qGray(image.pixel(x, y)) - qGray(muted.rgb())) < 12) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        const QFont font = UiScope::themeFor(opened).text.bodySmall.font(1);
        EXPECT_NEAR(right - left, QFontMetricsF(font).horizontalAdvance(c.text), 6);

        QTest::mouseClick(opened, Qt::LeftButton, {}, row.center().toPoint());
        QTest::keyClick(opened, Qt::Key_Down);
        QTest::keyClick(opened, Qt::Key_Return);
        clock.advance(300ms);
        settle();
        EXPECT_FALSE(opened->isClosing()) << "nothing to choose: only a dismissal closes it";
        EXPECT_TRUE(rig->stored("a")->tagIds().isEmpty());
        EXPECT_TRUE(rig->stored("a")->knowledgeItemIds().isEmpty());
        QTest::keyClick(opened, Qt::Key_Escape);
        clock.advance(300ms);
    }
}

// "Remove time" asks as "Set start time" does on a series row: only this occurrence (which then
// stands alone, untimed, on its day) or this one and the following (the days before keep the
// time). A one-off loses its times at once.
TEST_F(DesktopListPanelTest, RemoveTimeOnASeriesRowAsksLikeTheOtherTimeActions) {
    struct Case {
        const char *name;
        bool series;
        const char *answer; // the prompt's button; none for a one-off
        bool seriesTimed;   // the series' row that holds the day keeps its time
        int untimedOneOffs; // one-offs on the day without a time
    };
    const Case cases[] = {
        {"cancel", true, "Cancel", true, 0},
        {"only this", true, "Only this", true, 1},
        {"this and following", true, "This and following", false, 0},
        {"one-off", false, nullptr, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.series) {
            start({anActivity()
                       .id("s")
                       .title("Stretch")
                       .daily()
                       .startingOn({2026, 3, 1})
                       .at(QTime(8, 0))
                       .until(QTime(8, 30))},
                  {anException().id("x").forSeries("s").on(kDay).at(QTime(9, 0)).until(QTime(9, 30))});
        } else {
            start({anActivity().id("s").title("Stretch").on(kDay).at(QTime(8, 0)).until(QTime(8, 30))});
        }
        const int row = rowOf("s");
        ASSERT_EQ(row, 0);
        const QPoint press = centreOf(panel->cellRect(row, DesktopListRow::Cell::time));
        QTest::mousePress(panel, Qt::LeftButton, {}, press);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, press);
        AnchoredMenu *opened = menu();
        ASSERT_NE(opened, nullptr);
        QTest::mouseClick(opened, Qt::LeftButton, {}, opened->rowRect(2).center().toPoint());
        clock.advance(300ms);
        QPushButton *button = c.answer ? promptButton(c.answer) : nullptr;
        if (c.series) {
            ASSERT_NE(button, nullptr) << "a series row asks first";
            EXPECT_EQ(promptTexts(), (QStringList{"Change time?", "Change time for this event only, or for "
                                                                  "this and all following?"}));
            button->click();
            clock.advance(300ms);
        } else {
            EXPECT_EQ(promptButton("Only this"), nullptr);
        }
        settle();

        const QList<Activity> rows = rig->liveStored();
        const auto holder = std::ranges::find_if(rows, [](const Activity &a) {
            return a.isRecurring() ? ActivityRecurrence::occursOnDay(a, kDay) : a.id() == "s";
        });
        ASSERT_NE(holder, rows.end());
        const Activity stored = *holder;
        EXPECT_TRUE(rig->stored("s")->dueTime().has_value() || !c.series) << "the days before keep it";
        EXPECT_EQ(stored.dueTime().has_value(), c.seriesTimed);
        EXPECT_EQ(stored.endTime().has_value(), c.seriesTimed);
        ASSERT_TRUE(stored.dueDate().has_value()) << "the dates stay";
        int untimed = 0;
        for (const Activity &a : rig->liveStored())
            if (!a.isRecurring() && !a.dueTime() && !a.endTime() && a.dueDate() &&
                a.dueDate()->date() == kDay)
                ++untimed;
        EXPECT_EQ(untimed, c.untimedOneOffs);
        // What the list shows on the day: the series' occurrence or the untimed copy, never both.
        QStringList labels;
        for (int i = 0; i < panel->rowCount(); ++i)
            labels.append(panel->row(i).timeLabel);
        EXPECT_EQ(labels, QStringList{c.answer == QStringLiteral("Cancel") ? "09:00 → 09:30" : ""});
    }
}

TEST_F(DesktopListPanelTest, AMenuAnswerForARowThatLeftChangesNothing) {
    tags = {tag("t1", "Home")};
    start({anActivity().id("a").on(kDay)});
    const QPoint press = centreOf(panel->cellRect(0, DesktopListRow::Cell::tags));
    QTest::mousePress(panel, Qt::LeftButton, {}, press);
    AnchoredMenu *opened = menu();
    ASSERT_NE(opened, nullptr);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, press);
    panel->setParams({.activities = {}, .exceptions = {}, .selectedDate = kDay, .tags = tags});
    QTest::mouseClick(opened, Qt::LeftButton, {}, opened->rowRect(0).center().toPoint());
    settle();
    EXPECT_TRUE(rig->stored("a")->tagIds().isEmpty());
}

TEST_F(DesktopListPanelTest, TheStatusCellSetsInProgressForOneOccurrenceOnly) {
    start({anActivity().id("s").daily().startingOn({2026, 3, 1}), anActivity().id("done").on(kDay)});
    QTest::mouseClick(panel, Qt::LeftButton, {},
                      centreOf(panel->cellRect(rowOf("s"), DesktopListRow::Cell::status)));
    settle();
    const auto &exceptions = rig->repository.storedExceptions();
    ASSERT_EQ(exceptions.size(), 1);
    EXPECT_EQ(exceptions.first().originalDate().date(), kDay);
    EXPECT_EQ(ActivityExceptionList::applyExceptionTo(exceptions, *rig->stored("s"), kDay).status(),
              ActivityStatus::inProgress);
    EXPECT_EQ(rig->stored("s")->status(), ActivityStatus::notStarted);
}

TEST_F(DesktopListPanelTest, HoldingAnUndatedRowCarriesItToItsDrop) {
    start({anActivity().id("u1").title("One"), anActivity().id("dated").on(kDay),
           anActivity().id("u2").title("Two"), anActivity().id("u3").title("Three")});
    const QPoint from = centreOf(panel->rowRect(rowOf("u3")));
    const QPoint top = centreOf(panel->rowRect(rowOf("u1"))) - QPoint(0, 10);
    hold(from, QEvent::MouseButtonPress);
    clock.advance(499ms);
    hold(top, QEvent::MouseMove);
    hold(top, QEvent::MouseButtonRelease);
    settle();
    const auto undatedOrder = [&] {
        QStringList order;
        for (const Activity &a : panel->sections().noDate)
            order.append(a.id());
        return order;
    };
    EXPECT_EQ(undatedOrder(), (QStringList{"u1", "u2", "u3"})) << "released before the hold: nothing moves";

    hold(from, QEvent::MouseButtonPress);
    clock.advance(500ms);
    // Picked up, the row grows to 105 % with an ease in and out, and it neither lights up nor opens.
    EXPECT_FALSE(panel->isRowPressed(rowOf("u3")));
    EXPECT_DOUBLE_EQ(panel->carriedScale(), 1.0);
    clock.advance(125ms);
    EXPECT_NEAR(panel->carriedScale(), 1.025, 0.001);
    clock.advance(50ms);
    EXPECT_GT(panel->carriedScale(), 1.025 + 0.01 * 0.4) << "faster in the middle";
    clock.advance(75ms);
    EXPECT_DOUBLE_EQ(panel->carriedScale(), 1.05);
    hold(top, QEvent::MouseMove);
    hold(top, QEvent::MouseButtonRelease);
    settle();
    EXPECT_EQ(undatedOrder(), (QStringList{"u3", "u1", "u2"}));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(DesktopListPanelTest, SectionsAndTitlesFollowTheShownDay) {
    start({anActivity().id("late").on(kDay.addDays(-1)), anActivity().id("now").on(kDay)});
    EXPECT_EQ(panel->headings(), (QStringList{"Today", "Overdue", "Today"}));
    panel->setParams({.activities = loadedActivities(rig->bloc.state()), .selectedDate = kDay.addDays(-1)});
    EXPECT_EQ(panel->headings(), (QStringList{"3 March", "This day"}));
    panel->setParams({.activities = {}, .selectedDate = kDay});
    EXPECT_EQ(panel->headings(), (QStringList{"Today", "No activities"}));

    // The same lists and day compute nothing again.
    const int computed = panel->recomputeCount();
    feed();
    feed();
    EXPECT_EQ(panel->recomputeCount(), computed + 1);
}

// Large new lists are prepared on a worker: the rows shown stay until the answer, an answer for
// lists asked before newer ones is dropped, a day picked meanwhile is honoured, and an answer for
// a panel that has gone reaches nothing.
TEST_F(DesktopListPanelTest, LargeListsArriveFromAWorkerAndOnlyTheLastAskedAreShown) {
    start({});
    QList<Activity> base;
    for (qsizetype i = 0; i < DesktopListPanel::kWorkerThreshold; ++i)
        base.append(anActivity().id(QStringLiteral("u%1").arg(i)).title(QStringLiteral("Undated")));
    panel->setParams({.activities = base, .selectedDate = kDay});
    EXPECT_TRUE(panel->isPreparing());
    EXPECT_EQ(panel->headings(), (QStringList{"Today", "No activities"})) << "the empty lists before stay";
    ASSERT_TRUE(processEventsUntil([&] { return !panel->isPreparing(); }));
    ASSERT_EQ(panel->rowCount(), DesktopListPanel::kWorkerThreshold);
    const int computed = panel->recomputeCount();

    QList<Activity> withB = base;
    withB.append(anActivity().id("b").on(kDay));
    QList<Activity> withC = base;
    withC.append(anActivity().id("c").on(kDay.addDays(1)));

    panel->setParams({.activities = withB, .selectedDate = kDay});
    EXPECT_TRUE(panel->isPreparing());
    EXPECT_EQ(panel->rowCount(), DesktopListPanel::kWorkerThreshold) << "the rows before stay meanwhile";
    panel->setParams({.activities = withC, .selectedDate = kDay});
    // The next day over the same lists joins the preparation on its way (c is due then).
    panel->setParams({.activities = withC, .selectedDate = kDay.addDays(1)});
    QThreadPool::globalInstance()->waitForDone();
    processPendingEvents();

    EXPECT_FALSE(panel->isPreparing());
    EXPECT_EQ(panel->recomputeCount(), computed + 1) << "only the answer for the last lists is taken";
    EXPECT_EQ(rowOf("b"), -1);
    EXPECT_GE(rowOf("c"), 0) << "sections are of the day shown now, not of the day asked";
    EXPECT_EQ(panel->rowCount(), DesktopListPanel::kWorkerThreshold + 1);

    // Small lists are made at once and overtake a large preparation on its way.
    panel->setParams({.activities = withB, .selectedDate = kDay});
    panel->setParams({.activities = {anActivity().id("s").on(kDay)}, .selectedDate = kDay});
    EXPECT_FALSE(panel->isPreparing());
    QThreadPool::globalInstance()->waitForDone();
    processPendingEvents();
    EXPECT_EQ(panel->rowCount(), 1);
    EXPECT_EQ(rowOf("s"), 0);

    panel->setParams({.activities = withB, .selectedDate = kDay});
    ASSERT_TRUE(panel->isPreparing());
    delete panel;
    panel = nullptr;
    QThreadPool::globalInstance()->waitForDone();
    processPendingEvents();
}

// A row acts on the activity as it was when the row was drawn; what it writes is only what the
// action changed, on the activity as stored when the write runs, so a save that landed since
// (the form's, a sync) stays.
TEST_F(DesktopListPanelTest, ARowsActionsKeepWhatWasStoredSinceTheRowWasDrawn) {
    struct Case {
        const char *name;
        std::function<void()> act;
        std::function<void(const Activity &)> done;
    };
    const Case cases[] = {
        {"completed by Space",
         [this] {
             panel->setFocus();
             QTest::keyClick(panel, Qt::Key_Down);
             QTest::keyClick(panel, Qt::Key_Space);
         },
         [](const Activity &a) { EXPECT_EQ(a.status(), ActivityStatus::completed); }},
        {"started from its status",
         [this] {
             const QPoint status = centreOf(panel->cellRect(0, DesktopListRow::Cell::status));
             QTest::mouseClick(panel, Qt::LeftButton, {}, status);
         },
         [](const Activity &a) { EXPECT_EQ(a.status(), ActivityStatus::inProgress); }},
        {"its time removed",
         [this] {
             const QPoint time = centreOf(panel->cellRect(0, DesktopListRow::Cell::time));
             QTest::mouseClick(panel, Qt::LeftButton, {}, time);
             AnchoredMenu *opened = menu();
             ASSERT_NE(opened, nullptr);
             QTest::mouseClick(opened, Qt::LeftButton, {}, opened->rowRect(2).center().toPoint());
         },
         [](const Activity &a) { EXPECT_FALSE(a.dueTime()); }},
        {"a tag ticked",
         [this] {
             const QPoint cell = centreOf(panel->cellRect(0, DesktopListRow::Cell::tags));
             QTest::mouseClick(panel, Qt::LeftButton, {}, cell);
             AnchoredMenu *opened = menu();
             ASSERT_NE(opened, nullptr);
             clock.advance(300ms);
             QTest::mouseClick(opened, Qt::LeftButton, {}, opened->rowRect(1).center().toPoint());
         },
         [](const Activity &a) {
             EXPECT_EQ(a.tagIds(), (QStringList{"t1", "t2"}));
         }},
    };
    tags = {tag("t1", "Home"), tag("t2", "Work")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Activity drawn =
            anActivity().id("a").title("Report").on(kDay).at(QTime(10, 0)).with([](auto &f) {
                f.tagIds = {"t1"};
            });
        start({drawn});
        // The form saves a new title and description; the row still shows what it drew.
        const Activity saved = drawn.copyWith(
            {.title = QStringLiteral("Report, revised"), .description = QStringLiteral("Notes")});
        ASSERT_TRUE(test_support::runTask(rig->repository.updateActivity(saved)));
        rig->settle();
        ASSERT_EQ(panel->row(0).activity.title(), "Report");

        c.act();
        clock.advance(300ms);
        settle();
        const Activity stored = *rig->stored("a");
        c.done(stored);
        EXPECT_EQ(stored.title(), "Report, revised");
        EXPECT_EQ(stored.description(), "Notes");
    }
}

// An occurrence's row acts on the day's exception as it was when the row was drawn; its status
// goes onto the exception as stored when the write runs, so a move or a reminder stored since
// (the timeline, a sync) stays.
TEST_F(DesktopListPanelTest, AnOccurrencesStatusKeepsWhatItsExceptionGainedSinceTheRowWasDrawn) {
    const ActivityException drawn = anException().id("x").forSeries("s").on(kDay).title("Stretch longer");
    start({anActivity().id("s").title("Stretch").daily().startingOn({2026, 3, 1})}, {drawn});
    ActivityException::Fields moved = drawn.fields();
    moved.overrideDueTime = QDateTime(kDay, QTime(18, 0));
    moved.overrideNotificationMinutesBefore = 5;
    ASSERT_TRUE(test_support::runTask(
        rig->repository.changeException({.before = drawn, .after = ActivityException(moved)})));
    rig->settle();
    ASSERT_FALSE(panel->row(rowOf("s")).activity.dueTime()) << "the row still shows what it drew";

    QTest::mouseClick(panel, Qt::LeftButton, {},
                      centreOf(panel->cellRect(rowOf("s"), DesktopListRow::Cell::status)));
    settle();
    ASSERT_EQ(rig->repository.storedExceptions().size(), 1);
    const ActivityException stored = rig->repository.storedExceptions()[0];
    EXPECT_EQ(stored.overrideStatus(), ActivityStatus::inProgress);
    EXPECT_EQ(stored.overrideTitle(), "Stretch longer");
    EXPECT_EQ(stored.overrideDueTime(), QDateTime(kDay, QTime(18, 0)));
    EXPECT_EQ(stored.overrideNotificationMinutesBefore(), 5);
}

// A row's texts are shaped once and kept while it is painted again, and through a store change for
// the rows that read the same: whatever changes what it shows (its activity, the width its columns
// get, the look, the scale, the language) shows at once, exactly as a panel made afresh for the new
// state paints it.
TEST_F(DesktopListPanelTest, KeptRowTextsFollowEveryChangeOfWhatTheyShow) {
    const QString longTitle =
        QStringLiteral("A title long enough to be cut short wherever the title column happens to end");
    QList<Activity> activities{
        anActivity().id("a").title(longTitle).on(kDay).at(QTime(8, 0)).until(QTime(9, 30)),
        anActivity().id("b").title("Call the bank").on(kDay).status(ActivityStatus::inProgress),
        anActivity().id("c").title("Water the plants").daily().startingOn(kDay.addDays(-3)).at(QTime(7, 0))};
    start(activities);
    AppTheme look = AppThemeBuilder::lightTheme();
    double scale = 1;
    QSize size(1800, 800);
    // What the rows take of the panel; below them a panel that was resized keeps its old height.
    const auto picture = [](DesktopListPanel *shown) {
        return shown->grab(QRect(0, 0, shown->width(), shown->heightForWidth(shown->width()))).toImage();
    };
    const auto freshPicture = [&] {
        UiScope other;
        other.setAttribute(Qt::WA_DontShowOnScreen);
        other.setTheme(look);
        other.setScale(scale);
        auto *fresh = new DesktopListPanel(nullptr, nullptr);
        fresh->setLocale(panel->locale());
        other.setContent(fresh);
        other.resize(size);
        other.show();
        fresh->setParams({.activities = activities, .selectedDate = kDay});
        return picture(fresh);
    };
    const auto show = [&] { panel->setParams({.activities = activities, .selectedDate = kDay}); };
    show();
    ASSERT_EQ(picture(panel), freshPicture());

    const std::pair<const char *, std::function<void()>> changes[] = {
        {"renamed and retimed",
         [&] {
             activities[0] =
                 anActivity().id("a").title(longTitle + " and then some").on(kDay).at(QTime(14, 15));
             activities[1] = anActivity().id("b").title("Call the bank back").on(kDay);
             show();
         }},
        // Rows that read as before keep what was shaped for them wherever they now stand.
        {"completed and moved up",
         [&] {
             activities[0] =
                 anActivity().id("a").title(longTitle + " and then some").on(kDay).at(QTime(6, 0));
             activities[1] =
                 anActivity().id("b").title("Call the bank back").on(kDay).status(ActivityStatus::completed);
             show();
         }},
        {"narrower",
         [&] {
             size = QSize(900, 800);
             scope.resize(size);
         }},
        {"dark", [&] { scope.setTheme(look = AppThemeBuilder::darkTheme()); }},
        {"scaled", [&] { scope.setScale(scale = 1.25); }},
        {"in Russian", [&] { panel->setLocale(QLocale(QLocale::Russian, QLocale::Russia)); }},
    };
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        EXPECT_EQ(picture(panel), freshPicture());
    }
}
