/*
 * Tests the panel of activity templates and recurring series, from its row rules to the places
 * that show it. The row functions and the card's geometry are checked as plain calls. The fixture
 * builds a panel over a fake repository, real use cases and a templates bloc, then drives it with
 * mouse and key events; edits are read back from the bloc's state, and started activities arrive
 * through the spawn callback. Edits reach the state asynchronously, so a test waits for the new
 * names before it touches the rows again. The last panel tests open the same panel in a bottom
 * sheet.
 */
#include "features/activities/presentation/widgets/activities_page/templates_panel.h"

#include "features/activities/domain/usecases/add_activity_template.h"
#include "features/activities/domain/usecases/delete_activity_template.h"
#include "features/activities/domain/usecases/reorder_activity_templates.h"
#include "features/activities/domain/usecases/update_activity_template.h"
#include "features/activities/domain/usecases/watch_activity_templates.h"
#include "features/activities/presentation/activities_bloc_fixture.h"
#include "features/activities/presentation/bloc/activity_templates_bloc.h"
#include "features/activities/presentation/widgets/activities_page/mobile_shell.h"
#include "features/activities/presentation/widgets/activities_page/rename_template_dialog.h"
#include "features/activities/presentation/widgets/activities_page/templates_button_mobile.h"
#include "features/activities/presentation/widgets/activities_page/templates_card.h"
#include "features/activities/presentation/widgets/activities_page/templates_sheet.h"
#include "shared/widgets/bottom_sheet_handle.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"
#include "support/fake_activity_templates_repository.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using test_support::processEventsUntil;
using test_support::processPendingEvents;

namespace {

// The sort order doubles as the minute of both timestamps, so order 1 gives 08:01 and it has to
// stay within 0 to 59 to be a valid time.
ActivityTemplate aTemplate(const QString &id, const QString &name, int sortOrder) {
    return ActivityTemplate({.id = id,
                             .name = name,
                             .sortOrder = sortOrder,
                             .activity = anActivity().id("").title(name),
                             .createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, sortOrder)),
                             .updatedAt = QDateTime(QDate(2026, 1, 1), QTime(8, sortOrder))});
}

// Keeps the order of the rows, so comparing the result checks sorting as well as content.
QStringList names(const QList<TemplatesPanelRow> &rows) {
    QStringList out;
    for (const TemplatesPanelRow &row : rows)
        out.append(row.name);
    return out;
}

} // namespace

// Of the three activities only the root series gets a row: the one-off has none, nor has the
// series split off from "s".
TEST(TemplatesPanelRowsTest, TheFilterIgnoresCaseAndHidesTheHandles) {
    const QList<ActivityTemplate> templates{aTemplate("t1", "Morning run", 0), aTemplate("t2", "Reading", 1)};
    const QList<Activity> activities{
        anActivity().id("s").title("Running").daily().startingOn({2026, 3, 1}),
        anActivity().id("split").title("Running later").daily().startingOn({2026, 3, 9}).rootSeriesId("s"),
        anActivity().id("once").title("Run errands").on({2026, 3, 4}),
    };
    // With an empty filter the templates come first in their order, then the series; only
    // templates can be dragged.
    const auto all = TemplatesPanelRows::rows(templates, activities, {});
    EXPECT_EQ(names(all), (QStringList{"Morning run", "Reading", "Running"}));
    EXPECT_TRUE(all[0].draggable);
    EXPECT_FALSE(all[2].draggable);
    EXPECT_TRUE(all[2].recurring);

    // "RUN" finds "Morning run" and "Running". "Run errands" matches the text too, but a one-off
    // stays out whatever the filter.
    const auto filtered = TemplatesPanelRows::rows(templates, activities, "RUN");
    EXPECT_EQ(names(filtered), (QStringList{"Morning run", "Running"}));
    EXPECT_FALSE(filtered[0].draggable) << "a filtered list cannot be reordered";
    EXPECT_TRUE(TemplatesPanelRows::rows(templates, activities, "zzz").isEmpty());
}

TEST(TemplatesPanelRowsTest, ReorderRenameAndDuplicate) {
    // The target is a gap counted before the row is taken out: in a list of three, 3 is the gap
    // after the last row and 0 the one before the first.
    EXPECT_EQ(TemplatesPanelRows::reordered({"a", "b", "c"}, 0, 3), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(TemplatesPanelRows::reordered({"a", "b", "c"}, 2, 0), (QStringList{"c", "a", "b"}));
    const ActivityTemplate workout = aTemplate("t1", "Workout", 0);
    // A name of nothing but spaces gives no template at all, so there is nothing to save.
    EXPECT_FALSE(TemplatesPanelRows::renamed(workout, "   "));
    EXPECT_EQ(TemplatesPanelRows::renamed(workout, "  Gym  ")->name(), "Gym");
    // The caller supplies the suffix, already translated. The copy's empty id keeps it from being
    // taken for the template it came from.
    const ActivityTemplate copy = TemplatesPanelRows::duplicated(workout, " (копия)");
    EXPECT_EQ(copy.name(), "Workout (копия)");
    EXPECT_TRUE(copy.id().isEmpty());
}

// Each test calls start() first, since the pointers are empty until then. Later tests can use the
// panel, the blocs and the list of spawned activities directly.
class TemplatesPanelTest : public testing::Test {
protected:
    // Builds from the bottom up: repository, use cases, templates bloc, activities rig, then the
    // panel that takes both blocs. The function returns void because the ASSERT macros need that.
    void start(QList<ActivityTemplate> templates, QList<Activity> activities = {}) {
        repository = std::make_unique<FakeActivityTemplatesRepository>(std::move(templates));
        watch = std::make_unique<WatchActivityTemplates>(*repository);
        add = std::make_unique<AddActivityTemplate>(*repository);
        update = std::make_unique<UpdateActivityTemplate>(*repository);
        remove = std::make_unique<DeleteActivityTemplate>(*repository);
        reorder = std::make_unique<ReorderActivityTemplates>(*repository);
        bloc = std::make_unique<ActivityTemplatesBloc>(
            ActivityTemplatesBloc::UseCases{*add, *remove, *reorder, *update, *watch});
        bloc->add(WatchActivityTemplatesEvent{});
        // The panel is created only once the templates are loaded, so its rows are there when a
        // test asks for their rectangles.
        ASSERT_TRUE(
            processEventsUntil([&] { return bloc->state().status == ActivityTemplatesStatus::loaded; }));
        rig = std::make_unique<test_support::ActivitiesBlocRig>(std::move(activities));
        rig->start();
        panel = new TemplatesPanel(
            *bloc, rig->bloc,
            {.onSpawn = [this](const Activity &a) { spawned.append(a); }, .onOpenSeries = {}});
        // Fixes the language, because the suffix of a duplicate is compared as English text,
        // "(copy)".
        panel->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        scope.setContent(panel);
        scope.resize(360, 480);
        // The window counts as shown, so it is laid out and takes events, but nothing appears on
        // the screen.
        scope.setAttribute(Qt::WA_DontShowOnScreen);
        scope.show();
        processPendingEvents();
    }
    // Reads the bloc's state and not the repository, so a change shows up here once it has reached
    // the state the panel works from.
    QStringList stored() const {
        QStringList out;
        for (const ActivityTemplate &t : bloc->state().templates)
            out.append(t.name());
        return out;
    }
    // Opens the row's menu with a real click and picks an option by position: 0 renames, 1
    // duplicates and 2 deletes a template. The menu has to exist as soon as the click returns, as
    // no events are processed in between.
    void choose(int row, int option) {
        QTest::mouseClick(panel, Qt::LeftButton, {}, panel->menuButtonRect(row).center().toPoint());
        AnchoredMenu *menu = panel->menu();
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(option).center().toPoint());
    }

    // Members are destroyed in reverse order, so the window goes before the blocs, and these
    // before the use cases and the repository they were built on. Keep this order when adding a
    // member.
    std::unique_ptr<FakeActivityTemplatesRepository> repository;
    std::unique_ptr<WatchActivityTemplates> watch;
    std::unique_ptr<AddActivityTemplate> add;
    std::unique_ptr<UpdateActivityTemplate> update;
    std::unique_ptr<DeleteActivityTemplate> remove;
    std::unique_ptr<ReorderActivityTemplates> reorder;
    std::unique_ptr<ActivityTemplatesBloc> bloc;
    std::unique_ptr<test_support::ActivitiesBlocRig> rig;
    UiScope scope;
    TemplatesPanel *panel = nullptr;
    QList<Activity> spawned;
};

TEST_F(TemplatesPanelTest, RenameTakesEnterAndTrimsAndDuplicateGoesLast) {
    start({aTemplate("t1", "Workout", 0), aTemplate("t2", "Reading", 1)});
    choose(0, 0);
    auto dialogs = scope.window()->findChildren<RenameTemplateDialog *>();
    ASSERT_EQ(dialogs.size(), 1);
    dialogs.first()->field()->setText("  Gym  ");
    // Enter alone confirms the dialog. The spaces typed around the name must be gone by the time
    // it is stored.
    QTest::keyClick(dialogs.first()->field(), Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return stored().contains("Gym"); }));

    choose(0, 1);
    ASSERT_TRUE(processEventsUntil([&] { return stored().size() == 3; }));
    // The copy of the first row lands at the end, not beside its original, and takes the name as
    // it is after the rename.
    EXPECT_EQ(stored(), (QStringList{"Gym", "Reading", "Gym (copy)"}));

    // Row 2 is the copy just made.
    choose(2, 2);
    ASSERT_TRUE(processEventsUntil([&] { return stored().size() == 2; }));
}

TEST_F(TemplatesPanelTest, HandlesReorderOnlyWithoutAFilterAndRowsSpawn) {
    start(
        {aTemplate("t1", "First", 0), aTemplate("t2", "Second", 1), aTemplate("t3", "Third", 2)},
        {anActivity().id("s").title("Series").daily().startingOn({2026, 3, 1}).completedOn({{2026, 3, 2}})});
    QTest::mousePress(panel, Qt::LeftButton, {}, panel->handleRect(0).center().toPoint());
    // The release is 2 px above the bottom edge of the third row, so the drop falls behind that
    // row and "First" moves from place 0 to the end.
    QTest::mouseRelease(panel, Qt::LeftButton, {}, panel->rowRect(2).bottomLeft().toPoint() + QPoint(40, -2));
    // value() gives an empty string when the index is out of range, so the wait is fine with a
    // shorter list.
    ASSERT_TRUE(processEventsUntil([&] { return stored().value(2) == "First"; }));
    EXPECT_EQ(stored(), (QStringList{"Second", "Third", "First"}));

    // "t" still matches "First" and "Third", so row 0 exists and its handle is empty because of
    // the filter, not for want of a row.
    QTest::keyClicks(panel->filterField(), "t");
    EXPECT_TRUE(panel->handleRect(0).isEmpty());
    panel->filterField()->clear();
    EXPECT_FALSE(panel->handleRect(0).isEmpty());

    // A series row starts from its blueprint: no id, no completions.
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->rowRect(3).center().toPoint());
    // Row 3 is the series, below the three templates. It was completed on 2 March, which makes the
    // check on completed dates meaningful.
    ASSERT_EQ(spawned.size(), 1);
    EXPECT_TRUE(spawned.first().id().isEmpty());
    EXPECT_TRUE(spawned.first().completedDates().isEmpty());

    // A press on one row released on another starts nothing.
    QTest::mousePress(panel, Qt::LeftButton, {}, panel->rowRect(3).center().toPoint());
    QTest::mouseRelease(panel, Qt::LeftButton, {}, panel->rowRect(1).center().toPoint());
    EXPECT_EQ(spawned.size(), 1);
}

// A row or its menu button held down while the templates change (one deleted, the next moving up
// under the pointer): the release starts nothing and opens no menu for the row now there.
TEST_F(TemplatesPanelTest, APressHeldWhileTheTemplatesChangeActsOnlyOnItsOwnRow) {
    start({aTemplate("t1", "First", 0), aTemplate("t2", "Second", 1), aTemplate("t3", "Third", 2)});
    // Taken once and used for both press and release: the pointer stays put while the rows move
    // beneath it.
    const QPoint row = panel->rowRect(0).center().toPoint();
    QTest::mousePress(panel, Qt::LeftButton, {}, row);
    bloc->add(ActivityTemplateDeleted{"t1"});
    // The release must wait until the deletion is in the state; sooner, it would be an ordinary
    // click on "First".
    ASSERT_TRUE(processEventsUntil([&] { return stored() == QStringList({"Second", "Third"}); }));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, row);
    EXPECT_TRUE(spawned.isEmpty()) << "the row now under the pointer started an activity";

    // Measured again after the first deletion: row 0 is now "Second", and "Third" moves up under
    // the button when "Second" goes.
    const QPoint button = panel->menuButtonRect(0).center().toPoint();
    QTest::mousePress(panel, Qt::LeftButton, {}, button);
    bloc->add(ActivityTemplateDeleted{"t2"});
    ASSERT_TRUE(processEventsUntil([&] { return stored() == QStringList({"Third"}); }));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, button);
    // Gives a menu opened with a delay the chance to show up before the check.
    processPendingEvents();
    EXPECT_EQ(panel->menu(), nullptr) << "the menu of the row now under the pointer opened";
}

TEST_F(TemplatesPanelTest, TheMenusRowsStandAsTallAsATouchTarget) {
    start({aTemplate("t1", "Workout", 0)},
          {anActivity().id("s").title("Series").daily().startingOn({2026, 3, 1})});
    // Row 0 is a template and row 1 a series; their menus are checked alike.
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        QTest::mouseClick(panel, Qt::LeftButton, {}, panel->menuButtonRect(row).center().toPoint());
        AnchoredMenu *menu = panel->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->rowRect(0).height(), 48);
        // Dismissed before the next round, so that the click there is meant for the panel and not
        // for an open menu.
        menu->dismiss();
        processPendingEvents();
    }
}

// The three-dot button is a button: its menu opens when the press ends on it, and a press that
// leaves it for the row opens nothing and starts nothing.
TEST_F(TemplatesPanelTest, TheMenuButtonOpensItsMenuOnAClick) {
    start({aTemplate("t1", "Workout", 0)},
          {anActivity().id("s").title("Series").daily().startingOn({2026, 3, 1})});
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        // The menu before, still fading out for the second row.
        const QPointer<AnchoredMenu> before = panel->menu();
        const QPoint button = panel->menuButtonRect(row).center().toPoint();
        QTest::mousePress(panel, Qt::LeftButton, {}, button);
        QTest::mouseRelease(panel, Qt::LeftButton, {}, panel->rowRect(row).center().toPoint());
        processPendingEvents();
        // Compared with the menu from before and not with null, since in the second round the old
        // one may still exist. If it has been deleted meanwhile, the QPointer reads null and so
        // must the panel.
        EXPECT_EQ(panel->menu(), before.data());
        EXPECT_TRUE(spawned.isEmpty());

        QTest::mousePress(panel, Qt::LeftButton, {}, button);
        EXPECT_EQ(panel->menu(), before.data()) << "opened on the press";
        QTest::mouseRelease(panel, Qt::LeftButton, {}, button);
        ASSERT_NE(panel->menu(), nullptr);
        // A menu that is merely there could be the old one fading out; it has to be a new one.
        EXPECT_NE(panel->menu(), before.data());
        panel->menu()->dismiss();
        processPendingEvents();
    }
}

// On compact windows the same panel sits in a sheet; starting an activity closes it.
TEST_F(TemplatesPanelTest, TheSheetHoldsThePanelAndClosesOnSpawn) {
    start({aTemplate("t1", "Workout", 0)});
    bool closed = false;
    // The fixture's panel only tells the sheet where to open. The sheet brings its own panel,
    // which is why the test looks for one among the sheet's children.
    ModalBottomSheet *sheet = showActivityTemplatesSheet(
        panel, *bloc, rig->bloc, QDateTime(QDate(2026, 3, 4), QTime(9, 0)), [&] { closed = true; });
    ASSERT_NE(sheet, nullptr);
    processPendingEvents();
    auto *inner = sheet->findChild<TemplatesPanel *>();
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->rows().size(), 1);
    QTest::mouseClick(inner, Qt::LeftButton, {}, inner->rowRect(0).center().toPoint());
    // Closing starts within the click, but the callback comes later, so the one is checked at once
    // and the other waited for.
    EXPECT_TRUE(sheet->isClosing());
    ASSERT_TRUE(processEventsUntil([&] { return closed; }));
}

// The handle has 8 px above it and below it at the scale of the layer the sheet opens on.
TEST_F(TemplatesPanelTest, TheSheetsHandleHasItsGapsAtTheInterfaceScale) {
    start({aTemplate("t1", "Workout", 0)});
    for (const double scale : {1.0, 1.25}) {
        SCOPED_TRACE(scale);
        // Set before the sheet opens, as the sheet is measured at the scale its layer has then.
        OverlayHost::of(panel)->setScale(scale);
        // Neither a day nor a close callback is required.
        ModalBottomSheet *sheet = showActivityTemplatesSheet(panel, *bloc, rig->bloc, std::nullopt, {});
        ASSERT_NE(sheet, nullptr);
        processPendingEvents();
        // Measured in the sheet's content, which slides in as a whole.
        auto *content = sheet->findChild<QWidget *>("ActivityTemplatesSheet");
        const auto *handle = sheet->findChild<BottomSheetHandle *>();
        const auto *inner = sheet->findChild<TemplatesPanel *>();
        ASSERT_TRUE(content && handle && inner);
        const int top = handle->mapTo(content, QPoint()).y();
        // 8 px at scale 1.0 and 10 px at 1.25.
        EXPECT_EQ(top, qRound(8 * scale));
        // The gap below runs from the handle's bottom edge to the top of the panel.
        EXPECT_EQ(inner->mapTo(content, QPoint()).y() - (top + handle->height()), qRound(8 * scale));
    }
}

// The compact header's button opens the same sheet, with the shell's day for new activities.
TEST_F(TemplatesPanelTest, TheCompactHeaderButtonOpensTheSheet) {
    start({aTemplate("t1", "Workout", 0)});
    // A second window beside the fixture's. As a local it is destroyed when the test ends, before
    // the fixture's blocs that the shell points to.
    UiScope compact;
    compact.resize(400, 700);
    auto *shell = new MobileShell(
        {.initialViewIsList = true, .dependencies = {&rig->bloc, nullptr}, .templates = bloc.get()});
    compact.setContent(shell);
    compact.setAttribute(Qt::WA_DontShowOnScreen);
    compact.show();
    processPendingEvents();
    ASSERT_NE(shell->templatesButton(), nullptr);
    // Uses the keyboard, so the button has to work without a pointer too.
    QTest::keyClick(shell->templatesButton(), Qt::Key_Space);
    // Searched from the compact window, so a sheet opened over the fixture's own window would not
    // be found.
    auto *sheet = compact.window()->findChild<ModalBottomSheet *>();
    ASSERT_NE(sheet, nullptr);
    processPendingEvents();
    auto *inner = sheet->findChild<TemplatesPanel *>();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->rows().size(), 1);

    // Without the templates holder there is no button.
    auto *bare = new MobileShell({.initialViewIsList = true, .dependencies = {&rig->bloc, nullptr}});
    EXPECT_EQ(bare->templatesButton(), nullptr);
    // Never given to a window, so nothing else deletes it.
    delete bare;
}

TEST(TemplatesCardTest, TheCardHangsFromTheButtonInsideTheWindow) {
    // The card lines up with the button's right edge: 1000 + 100 - 360 = 740. Its top is 6 px
    // below the button: 100 + 32 + 6 = 138.
    EXPECT_EQ(TemplatesCard::cardRect({1000, 100, 100, 32}, {1400, 900}), QRectF(740, 138, 360, 480));
    // Lining up on the right would give 200 - 360 = -160, so the card stops 8 px from the window's
    // left edge.
    EXPECT_EQ(TemplatesCard::cardRect({100, 100, 100, 32}, {1400, 900}), QRectF(8, 138, 360, 480));
    // From 638 down to 8 px above the window's bottom there is room for 900 - 8 - 638 = 254 px, so
    // the card is cut short and not moved up.
    EXPECT_EQ(TemplatesCard::cardRect({1000, 600, 100, 32}, {1400, 900}), QRectF(740, 638, 360, 254));
}
