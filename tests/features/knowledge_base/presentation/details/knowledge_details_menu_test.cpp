/*
 * Drives the details of one knowledge entry through real widgets and hand-moved clocks, and checks
 * what reaches the editor cubit. openKnowledgeDetails shows an anchored menu on a wide window and
 * a bottom sheet on a compact one. The fixture seeds one entry, builds the cubit over it and
 * installs fake pickers that answer at once. Tests set the window size first, open the details,
 * advance the animation clock until the overlay is in place, act on it and read the cubit's state.
 * Menu tests mostly go through choose(), sheet tests talk to KnowledgeDetailsContent directly.
 */
#include "features/knowledge_base/presentation/details/knowledge_details_menu.h"
#include "features/knowledge_base/presentation/details/knowledge_details_sheet.h"
#include "shared/widgets/app_switch.h"
#include "shared/widgets/circle_icon_button.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"
#include "shared/animations/animation_clock.h"
#include "shared/utils/icon_names.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"
#include "support/hang_guard.h"
#include "support/memory_holders.h"
#include "support/strongest_ink.h"
#include "support/task_runner.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using test_support::processEventsUntil;

namespace {

using Action = KnowledgeDetailsAction;

// The seeded entry's dates are taken from this moment, so both lie before the time the cubit's
// clock shows.
const QDateTime kOpened(QDate(2026, 3, 4), QTime(9, 0));

// Members are destroyed in reverse order of declaration, so the holder must stay above the
// references bound to it.
class KnowledgeDetailsMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A global pointer to a member of this fixture: from here on animations move only when a
        // test advances them, and TearDown has to clear it again.
        AnimationClock::set(&animations);
        repository.replaceAll({KnowledgeItem({.id = "p",
                                              .title = "Notes",
                                              .content = "",
                                              .createdAt = kOpened.addDays(-1),
                                              .updatedAt = kOpened.addSecs(-60),
                                              .sortOrder = 0})});
        bloc.add(WatchKnowledgeItemsEvent{});
        // The loaded state arrives through the event loop, so events are pumped until it is there.
        // A failure here ends SetUp with the cubit still null, which TearDown's reset() accepts.
        ASSERT_TRUE(
            processEventsUntil([&] { return std::holds_alternative<KnowledgeLoaded>(bloc.state()); }));
        cubit =
            std::make_unique<KnowledgeEditorCubit>(QStringList{}, repository.items().first(), bloc, clock);
        // One tag from the start, so the menu's tag row reads as selected and the tag picker has
        // something to hand back.
        cubit->setTags({"t1"});
        // Wide enough for the menu. Tests of the sheet shrink the window before they open the
        // details.
        scope.resize(1000, 700);
        page = new QWidget;
        scope.setContent(page);
        scope.show();
        scope.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scope, test_support::kHangGuardMs));
        // Answers inside the call, so the choice has reached the cubit by the time the click
        // returns.
        pickers.pickIcon = [this](QWidget *, std::optional<AppIcon> current,
                                  std::function<void(std::optional<AppIcon>)> done) {
            iconAsked.push_back(current);
            done(iconAnswer);
        };
        // Echoes the selection, as a picker closed without a change would. A test that needs
        // another answer replaces it.
        pickers.pickTags = [this](QWidget *, QSet<QString> selected,
                                  std::function<void(QSet<QString>)> done) { done(selected); };
    }
    // Runs before any member is destroyed: the cubit goes while the bloc and the clock it was
    // built with still exist, and the global animation clock lets go of the member it points to.
    void TearDown() override {
        cubit.reset();
        AnimationClock::set(nullptr);
    }

    // Finds the open menu among the overlays of the page's window, or null. One that is already
    // closing may still be listed, so it is passed over and counts as gone.
    AnchoredMenu *menu() {
        for (auto *entry : OverlayHost::of(page)->entries()) {
            if (auto *found = qobject_cast<AnchoredMenu *>(entry); found && !found->isClosing()) return found;
        }
        return nullptr;
    }
    QList<Action> actions() {
        QList<Action> result;
        for (const auto &entry : KnowledgeDetails::menuEntries(*cubit, KnowledgeDetailsTexts::of(false)))
            result << entry.action;
        return result;
    }
    // Opens the menu, clicks the row of the action and checks that the done callback ran exactly
    // once. A failed ASSERT here returns only from this helper, and the calling test goes on.
    void choose(Action action) {
        int done = 0;
        KnowledgeDetails::openKnowledgeDetails(page, *cubit, std::nullopt, pickers, [&] { ++done; });
        // Brings the opening animation forward before the row rectangles are read and clicked.
        animations.advance(150ms);
        AnchoredMenu *open = menu();
        ASSERT_NE(open, nullptr);
        int row = 0;
        // Turns the action into a row index. The entries are built again from the same unchanged
        // cubit, so they match the rows of the open menu. A divider takes a row of its own: if
        // only the fifth entry has one before it, that entry is row 5, not 4. An action that is
        // not offered leaves the index past the last row.
        for (const auto &entry : KnowledgeDetails::menuEntries(*cubit, KnowledgeDetailsTexts::of(false))) {
            if (entry.dividerBefore) ++row;
            if (entry.action == action) break;
            ++row;
        }
        QTest::mouseClick(open, Qt::LeftButton, {}, open->rowRect(row).center().toPoint());
        animations.advance(150ms);
        EXPECT_EQ(done, 1);
    }

    ManualClock clock{kOpened};
    // Apart from the cubit's clock, so moving animations on does not change the time the cubit
    // sees.
    ManualClock animations;
    MemoryKnowledgeHolder knowledge;
    FakeKnowledgeRepository &repository = knowledge.repository;
    KnowledgeBloc &bloc = knowledge.bloc;
    // Built late, because its constructor needs the entry that is in the repository only after
    // SetUp has filled it.
    std::unique_ptr<KnowledgeEditorCubit> cubit;
    UiScope scope;
    QWidget *page = nullptr;
    KnowledgeDetailsPickers pickers;
    std::vector<std::optional<AppIcon>> iconAsked;
    // What the fake icon picker answers. Empty stands for a picker that was dismissed.
    std::optional<AppIcon> iconAnswer;
};

TEST_F(KnowledgeDetailsMenuTest, TheMenuOffersRemoveIconOnlyWithAnIconAndOpensAtTheWindowsTopRight) {
    EXPECT_EQ(actions(), (QList<Action>{Action::icon, Action::tags, Action::fullWidth, Action::hideFromGraph,
                                        Action::remove}));
    cubit->setIcon(u"star"_qs);
    EXPECT_EQ(actions(), (QList<Action>{Action::icon, Action::removeIcon, Action::tags, Action::fullWidth,
                                        Action::hideFromGraph, Action::remove}));
    // With an icon set, the remove-icon entry takes index 1 and pushes the tags to index 2. The
    // tags are selected because SetUp gave the page one.
    const auto entries = KnowledgeDetails::menuEntries(*cubit, KnowledgeDetailsTexts::of(true));
    EXPECT_EQ(entries[2].label, u"Теги"_qs);
    EXPECT_TRUE(entries[2].selected);
    EXPECT_TRUE(entries.last().destructive);
    EXPECT_TRUE(entries.last().dividerBefore);

    KnowledgeDetails::openKnowledgeDetails(page, *cubit, std::nullopt, pickers);
    animations.advance(150ms);
    ASSERT_NE(menu(), nullptr);
    // Opened at the window's right edge, so it lies to the left of it.
    EXPECT_NEAR(menu()->panelRect().right(), 1000 - AnchoredMenu::kMargin, 1);
    // The same margin as on the right, with a pixel of tolerance for rounding.
    EXPECT_NEAR(menu()->panelRect().top(), AnchoredMenu::kMargin, 1);
}

TEST_F(KnowledgeDetailsMenuTest, FlagsFlipFromTheOpeningValueAndPickersHandTheirAnswerOver) {
    // Every choose() opens a new menu, so the second flip starts from the value the first one
    // stored: on, then off again.
    choose(Action::fullWidth);
    EXPECT_TRUE(cubit->state().isFullWidth);
    choose(Action::fullWidth);
    EXPECT_FALSE(cubit->state().isFullWidth);
    choose(Action::hideFromGraph);
    EXPECT_TRUE(cubit->state().hideFromGraph);

    // A dismissed icon picker changes nothing; a chosen icon is stored by name.
    choose(Action::icon);
    EXPECT_FALSE(cubit->state().selectedIconName);
    iconAnswer = IconNames::iconFromName(u"star"_qs);
    // Were the name unknown, the answer would be empty and the next step would only repeat the
    // dismissed picker.
    ASSERT_TRUE(iconAnswer);
    choose(Action::icon);
    EXPECT_EQ(cubit->state().selectedIconName, IconNames::iconToName(iconAnswer));
    // Needs the icon stored just above: without one the menu has no such row to click.
    choose(Action::removeIcon);
    EXPECT_FALSE(cubit->state().selectedIconName);

    // The tag picker answers unchanged and the tags are still handed over.
    choose(Action::tags);
    EXPECT_EQ(cubit->state().selectedTagIds, QStringList{"t1"});
}

TEST_F(KnowledgeDetailsMenuTest, DeleteAsksFirstAndOnlyTheDestructiveButtonDeletes) {
    // Looks for visible buttons only, so a hidden one with the same text is not clicked by
    // mistake.
    const auto buttonNamed = [&](const QString &text) -> QPushButton * {
        for (auto *button : scope.findChildren<QPushButton *>()) {
            if (button->text() == text && button->isVisible()) return button;
        }
        return nullptr;
    };
    // choose() already expects the done callback here, before the question has been answered: done
    // means the menu is finished, not that anything was deleted.
    choose(Action::remove);
    animations.advance(300ms);
    ASSERT_NE(buttonNamed(u"Cancel"_qs), nullptr);
    QTest::mouseClick(buttonNamed(u"Cancel"_qs), Qt::LeftButton);
    // Lets the first question leave, so that the second search does not find its buttons.
    animations.advance(300ms);
    EXPECT_FALSE(cubit->state().isDeleted);

    choose(Action::remove);
    animations.advance(300ms);
    QTest::mouseClick(buttonNamed(u"Delete"_qs), Qt::LeftButton);
    // Read without moving the clock: the click itself sets the flag, not the end of the closing
    // animation.
    EXPECT_TRUE(cubit->state().isDeleted);
}

TEST_F(KnowledgeDetailsMenuTest, OnACompactWindowTheSheetHandsTheSwitchesOverOnlyWhenItCloses) {
    // Below the 600 px limit, so the details open as a sheet.
    scope.resize(420, 800);
    KnowledgeDetails::openKnowledgeDetails(page, *cubit, std::nullopt, pickers);
    animations.advance(400ms);
    auto *content = scope.findChild<KnowledgeDetailsContent *>();
    ASSERT_NE(content, nullptr);
    EXPECT_FALSE(content->hasClearIconButton());
    // The switch changes the sheet's own copy first, and the cubit still has the old value on the
    // next line.
    content->setHideFromGraph(true);
    EXPECT_FALSE(cubit->state().hideFromGraph);
    // Closed without Done: the barrier or Escape.
    for (auto *entry : OverlayHost::of(page)->entries()) {
        if (auto *sheet = qobject_cast<ModalBottomSheet *>(entry)) sheet->close();
    }
    // Checked before the clock moves: the switches are handed over as closing starts, not when the
    // sheet has slid away.
    EXPECT_TRUE(cubit->state().hideFromGraph);
    EXPECT_EQ(cubit->state().selectedTagIds, QStringList{"t1"});
    animations.advance(400ms);

    // Flipped, then the page deleted from the sheet: the deleted holder keeps nothing of it.
    KnowledgeDetails::openKnowledgeDetails(page, *cubit, std::nullopt, pickers);
    animations.advance(400ms);
    content = nullptr;
    // The last one found wins, in case the content of the first sheet is still a child of the
    // window.
    for (auto *found : scope.findChildren<KnowledgeDetailsContent *>())
        content = found;
    ASSERT_NE(content, nullptr);
    // A change that is waiting in the sheet when the page is deleted, and that closing must not
    // write back.
    content->setFullWidth(true);
    content->confirmDelete();
    animations.advance(400ms);
    QPushButton *remove = nullptr;
    for (auto *button : scope.findChildren<QPushButton *>()) {
        // The whole text has to match, so the sheet's own line, which reads "Delete entry", is not
        // taken for the button of the question.
        if (button->text() == u"Delete"_qs && button->isVisible()) remove = button;
    }
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    animations.advance(400ms);
    EXPECT_TRUE(cubit->state().isDeleted);
    // The condition is never true, so this pumps events until the limit runs out and gives a late
    // write the chance to show itself.
    processEventsUntil([] { return false; }, 5);
    // Holds both when the entry is gone and when it is still listed, as long as the flipped switch
    // did not reach it.
    EXPECT_TRUE(repository.items().isEmpty() || !repository.items().first().isFullWidth());
}

// The header and the details follow one rule: the window's size class at the interface scale.
TEST_F(KnowledgeDetailsMenuTest, TheSheetOrTheMenuFollowsTheScaledSizeClass) {
    struct Case {
        const char *name;
        double scale;
        int width;
        bool sheet;
    };
    // The width is divided by the scale and compared with 600: 749 / 1.25 = 599.2 still gives the
    // sheet, 750 / 1.25 = 600 gives the menu.
    const Case cases[] = {
        {"599 px at 1", 1.0, 599, true},
        {"600 px at 1", 1.0, 600, false},
        {"700 px at 1.25 is 560", 1.25, 700, true},
        {"749 px at 1.25", 1.25, 749, true},
        {"750 px at 1.25 is 600", 1.25, 750, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scope.setScale(c.scale);
        scope.resize(c.width, 800);
        KnowledgeDetails::openKnowledgeDetails(page, *cubit, std::nullopt, pickers);
        animations.advance(400ms);
        ModalBottomSheet *sheet = nullptr;
        for (auto *entry : OverlayHost::of(page)->entries())
            if (auto *found = qobject_cast<ModalBottomSheet *>(entry)) sheet = found;
        // Exactly one of the two may be open: the sheet below the limit, the menu from the limit
        // on.
        EXPECT_EQ(sheet != nullptr, c.sheet);
        EXPECT_EQ(menu() != nullptr, !c.sheet);
        if (sheet) sheet->close();
        if (auto *open = menu()) open->dismiss();
        // The next case needs an empty host. The search for a sheet above does not pass over
        // closing ones, so a sheet still on its way out would be counted there.
        animations.advance(400ms);
        EXPECT_EQ(menu(), nullptr);
    }
}

// The sheet is made before it has a window; it must still read in its window's language and
// open tall enough to show every row without scrolling when the window has the room.
TEST_F(KnowledgeDetailsMenuTest, TheSheetReadsInItsWindowsLanguageAndTakesTheHeightItNeeds) {
    MemoryTagsHolder tags({Tag({.id = "t1", .name = "Работа", .color = 0xFF4F8CFF, .sortOrder = 0}),
                           Tag({.id = "t2", .name = "Идеи", .color = 0xFFFF9F43, .sortOrder = 1})});
    tags.bloc.add(TagsWatchStarted{});
    ASSERT_TRUE(processEventsUntil([&] { return tags.bloc.state().tags().size() == 2; }));
    pickers.tags = &tags.bloc;
    // Set on the window before the sheet is opened; the sheet itself is told no language.
    scope.setLocale(QLocale(QLocale::Russian));
    scope.setScale(1.25);
    // At a scale of 1.25 this is a window of 336 by 800 unscaled pixels: compact, but with height
    // to spare.
    scope.resize(420, 1000);
    cubit->setIcon(u"star"_qs);
    cubit->setTags({"t1", "t2"});
    KnowledgeDetails::openKnowledgeDetails(page, *cubit, std::nullopt, pickers);
    animations.advance(400ms);
    auto *content = scope.findChild<KnowledgeDetailsContent *>();
    ASSERT_NE(content, nullptr);
    auto *done = content->findChild<QPushButton *>(u"detailsDone"_qs);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->text(), u"Готово"_qs);
    EXPECT_EQ(content->tagsSummary(), u"2 тега выбрано"_qs);
    auto *rows = content->findChild<QScrollArea *>();
    ASSERT_NE(rows, nullptr);
    // A scroll bar with a maximum of 0 has nowhere to go, which means that all rows fit in the
    // view.
    EXPECT_EQ(rows->verticalScrollBar()->maximum(), 0);
}

// A set has no order, but the first of a page's tags is the one its card shows: the tags a picker
// hands back keep the page's order, and new ones follow in the tags' own order.
TEST_F(KnowledgeDetailsMenuTest, TagsAPickerHandsBackKeepThePagesOrder) {
    MemoryTagsHolder tags({Tag({.id = "k", .name = "K", .color = 0xFF4F8CFF, .sortOrder = 0}),
                           Tag({.id = "z", .name = "Z", .color = 0xFF4F8CFF, .sortOrder = 1})});
    tags.bloc.add(TagsWatchStarted{});
    ASSERT_TRUE(processEventsUntil([&] { return tags.bloc.state().tags().size() == 2; }));
    pickers.tags = &tags.bloc;
    // Deliberately not alphabetical, so sorting the ids or walking the set would be noticed.
    const QStringList pageTags{"f", "c", "a", "e", "b", "d"};
    QStringList added;
    // Captures the added ids by reference, so filling the list later changes what the same picker
    // answers.
    pickers.pickTags = [&](QWidget *, QSet<QString> selected, std::function<void(QSet<QString>)> done) {
        for (const QString &id : added)
            selected.insert(id);
        done(selected);
    };
    cubit->setTags(pageTags);
    choose(Action::tags);
    EXPECT_EQ(cubit->state().selectedTagIds, pageTags) << "unchanged";
    // Given as z, k but expected as k, z: the new ones follow by sortOrder, where k has 0 and z
    // has 1.
    added = {"z", "k"};
    choose(Action::tags);
    EXPECT_EQ(cubit->state().selectedTagIds, (pageTags + QStringList{"k", "z"}));

    // The sheet's picker the same.
    cubit->setTags(pageTags);
    scope.resize(420, 800);
    KnowledgeDetails::openKnowledgeDetails(page, *cubit, std::nullopt, pickers);
    animations.advance(400ms);
    auto *content = scope.findChild<KnowledgeDetailsContent *>();
    ASSERT_NE(content, nullptr);
    // The picker answers within this call, so both the sheet's copy and the cubit can be read
    // right after it. Unlike the switches, tags reach the cubit while the sheet is still open.
    content->openTagPicker();
    EXPECT_EQ(content->local().tagIds, (pageTags + QStringList{"k", "z"}));
    EXPECT_EQ(cubit->state().selectedTagIds, (pageTags + QStringList{"k", "z"}));
}

// The sheet's rows answer as they read: the full width line's icon follows its switch, and an icon
// is cleared by its close button.
TEST_F(KnowledgeDetailsMenuTest, TheSheetsFullWidthIconFollowsItsSwitchAndTheCloseButtonClearsTheIcon) {
    scope.resize(420, 800);
    // Set before the sheet opens, so that it has a close button to click.
    cubit->setIcon(u"star"_qs);
    KnowledgeDetails::openKnowledgeDetails(page, *cubit, std::nullopt, pickers);
    animations.advance(400ms);
    auto *content = scope.findChild<KnowledgeDetailsContent *>();
    ASSERT_NE(content, nullptr);
    const AppIcon normal = content->fullWidthIcon();
    QTest::mouseClick(content->fullWidthSwitch(), Qt::LeftButton);
    EXPECT_TRUE(content->local().fullWidth);
    EXPECT_NE(content->fullWidthIcon(), normal);
    QTest::mouseClick(content->fullWidthSwitch(), Qt::LeftButton);
    EXPECT_EQ(content->fullWidthIcon(), normal);

    auto *clear = content->findChild<CircleIconButton *>(u"clearIcon"_qs);
    ASSERT_NE(clear, nullptr);
    QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
    // Clearing goes to the cubit at once, without waiting for the sheet to close.
    EXPECT_FALSE(cubit->state().selectedIconName);
    EXPECT_FALSE(content->hasClearIconButton());
}

// The sheet's delete line is destructive from end to end: its icon, its text and its chevron all
// take the error colour, where the other lines draw their chevron grey.
TEST_F(KnowledgeDetailsMenuTest, TheSheetsDeleteLineDrawsItsChevronInTheDestructiveColour) {
    scope.resize(420, 800);
    KnowledgeDetails::openKnowledgeDetails(page, *cubit, std::nullopt, pickers);
    animations.advance(400ms);
    auto *content = scope.findChild<KnowledgeDetailsContent *>();
    ASSERT_NE(content, nullptr);
    KitWidget *deleteLine = nullptr;
    KitWidget *iconLine = nullptr;
    // The lines share one object name, so their text property tells them apart.
    for (auto *line : content->findChildren<KitWidget *>(u"detailsLine"_qs)) {
        if (line->property("text") == u"Delete entry"_qs) deleteLine = line;
        if (line->property("text") == u"Choose an icon"_qs) iconLine = line;
    }
    ASSERT_NE(deleteLine, nullptr);
    ASSERT_NE(iconLine, nullptr);
    const QColor error = deleteLine->colors().error;
    for (auto *line : {deleteLine, iconLine}) {
        // The grabbed image is in device pixels, while the widget's width is in logical ones,
        // hence the ratio.
        const QImage image = line->grab().toImage();
        const double ratio = image.devicePixelRatio();
        const QColor background = image.pixelColor(image.width() / 2, 1);
        const QRectF chevron((line->width() - 22) * ratio, 0, 22 * ratio, image.height());
        const QColor ink = test_support::strongestInk(image, chevron, background);
        if (line == deleteLine) {
            // The two limits lie apart, 60 and 120, so a colour halfway between grey and the error
            // colour fails on either line.
            EXPECT_LT(test_support::colorDistance(ink, error), 60) << ink.name().toStdString();
        } else {
            EXPECT_GT(test_support::colorDistance(ink, error), 120) << "a plain line's chevron stays grey";
        }
    }
}

} // namespace
