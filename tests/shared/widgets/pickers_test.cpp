/*
 * Opens the icon picker and the multi-select link picker in an active window and works them by
 * mouse and keys; plain tests cover the search filter and the conversion of tags. A picker answers
 * through the callback it was opened with, and the tests reach it as the newest entry on the
 * overlay host, a dialog or a bottom sheet depending on the width. For the link picker the query
 * from the search field narrows the rows of the list, while the ticks are kept by id. Loops that
 * open several windows have to detach and delete the page before calling openWindow() again.
 */
#include "shared/widgets/icon_menu_sheet.h"
#include "shared/widgets/pickers/link_picker.h"
#include "shared/widgets/pickers/link_picker_empty_state.h"
#include "shared/widgets/pickers/link_picker_list.h"
#include "shared/widgets/pickers/link_picker_scaffold.h"
#include "shared/widgets/pickers/link_picker_search_field.h"
#include "shared/widgets/pickers/tag_picker.h"

#include "app/theme/app_theme.h"
#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/utils/icon_names.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/squeeze_caret_field.h"
#include "shared/widgets/ui_scope.h"
#include "support/hang_guard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The members are public because some cases below are handed the fixture as a PickersTest
// reference, through which a derived test class could not reach protected members.
class PickersTest : public ::testing::Test {
public:
    void SetUp() override { AnimationClock::set(&clock); }
    void TearDown() override { AnimationClock::set(nullptr); }

    // Puts a new page into the one scope the fixture keeps. The scope does not delete a page taken
    // out of it, so a loop has to do that between rounds.
    void openWindow(int width, int height = 700) {
        scope.setTheme(AppThemeBuilder::lightTheme());
        scope.setLocale(QLocale(QStringLiteral("en")));
        scope.resize(width, height);
        page = new QWidget;
        scope.setContent(page);
        scope.show();
        scope.activateWindow();
        // Waits for activation and not just exposure, since the tests depend on keyboard focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&scope, test_support::kHangGuardMs));
    }
    OverlayEntry *topEntry() const {
        const auto entries = OverlayHost::of(page)->entries();
        return entries.isEmpty() ? nullptr : entries.last();
    }
    // One step of 300 ms is enough for a picker's entrance or exit; the events after it deliver
    // what the step queued.
    void settle() {
        clock.advance(300ms);
        QCoreApplication::processEvents();
    }

    // Stands before the scope so that it is destroyed after the widgets animated by it.
    ManualClock clock;
    UiScope scope;
    QWidget *page = nullptr;
};

TEST_F(PickersTest, TheIconPickerIsASheetBelow600PxAndADialogFrom600Px) {
    // 599 and 600 lie on the two sides of the limit; 900 is wide enough for the dialog to reach
    // its full width.
    for (const auto &[width, isSheet] :
         {std::pair{599, true}, std::pair{600, false}, std::pair{900, false}}) {
        SCOPED_TRACE(width);
        openWindow(width);
        IconPicker::showIconMenuSheet(page, std::nullopt, [](std::optional<AppIcon>) {});
        settle();
        OverlayEntry *entry = topEntry();
        ASSERT_TRUE(entry);
        if (isSheet) {
            auto *sheet = qobject_cast<ModalBottomSheet *>(entry);
            ASSERT_TRUE(sheet);
            // 70 percent of the window's height of 700, which is 490.
            EXPECT_EQ(sheet->sheetRect().height(), qRound(700 * 0.7));
        } else {
            // At 600 the margins leave 600 - 48 = 552 for the dialog; at 900 they would leave 852,
            // so the limit of 560 applies.
            auto *dialog = qobject_cast<FadeScaleDialog *>(entry);
            ASSERT_TRUE(dialog);
            // 24 px from the window's edges at most.
            EXPECT_EQ(dialog->dialogRect().size(), QSize(std::min(560, width - 48), 520));
        }
        // The picker is removed before its page is deleted, so no entry outlives the context it
        // was opened from.
        OverlayHost::of(page)->remove(entry);
        scope.setContent(nullptr);
        delete page;
    }
}

TEST_F(PickersTest, AClickedIconIsPickedAfterTheTapDelayAndClosesThePicker) {
    openWindow(800);
    // A list and not a single value, so that a second answer would be noticed.
    std::vector<std::optional<AppIcon>> answers;
    const AppIcon star = *IconNames::iconFromName(QStringLiteral("star"));
    IconPicker::showIconMenuSheet(page, std::nullopt,
                                  [&](std::optional<AppIcon> icon) { answers.push_back(icon); });
    settle();
    auto *dialog = qobject_cast<FadeScaleDialog *>(topEntry());
    ASSERT_TRUE(dialog);
    auto *sheet = qobject_cast<IconMenuSheet *>(dialog->dialog());
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->selected()) << "no current icon, no cell selected";
    const QRect cell = *sheet->cellRect(star);
    QWidget *grid = sheet->childAt(cell.center());
    ASSERT_TRUE(grid);
    // The cell's rectangle is in the sheet's coordinates but the click goes to the child that
    // holds the grid, so the point is mapped over.
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->mapFrom(sheet, cell.center()));
    // The delay is 40 ms: nothing at 39, the answer at the next millisecond.
    clock.advance(39ms);
    EXPECT_TRUE(answers.empty());
    clock.advance(1ms);
    EXPECT_EQ(sheet->selected(), star);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], star);
}

TEST_F(PickersTest, TheIconPickerWorksByKeysAndListsNoCellForATableOnlyIcon) {
    openWindow(800);
    // The outer optional tells whether the picker has answered, the inner one whether it answered
    // with an icon.
    std::optional<std::optional<AppIcon>> answer;
    // An icon that can be looked up by name but has no cell in the picker, so passing it as the
    // current one selects nothing.
    const AppIcon terrain = *IconNames::iconFromName(QStringLiteral("terrain"));
    IconPicker::showIconMenuSheet(page, terrain, [&](std::optional<AppIcon> icon) { answer = icon; });
    settle();
    auto *sheet = qobject_cast<IconMenuSheet *>(qobject_cast<FadeScaleDialog *>(topEntry())->dialog());
    EXPECT_FALSE(sheet->selected());
    EXPECT_FALSE(sheet->cellRect(terrain));
    QWidget *keys = QApplication::focusWidget();
    ASSERT_TRUE(keys && sheet->isAncestorOf(keys)) << "the grid has the keyboard";
    QTest::keyClick(keys, Qt::Key_Right); // from the first cell to the second
    QTest::keyClick(keys, Qt::Key_Down);  // and a row down: the eighth icon
    QTest::keyClick(keys, Qt::Key_Return);
    clock.advance(40ms);
    ASSERT_TRUE(answer);
    // Right leads to index 1 and Down adds a row of six, which gives 7.
    EXPECT_EQ(*answer, IconNames::pickerIcons()[7]);
}

TEST_F(PickersTest, EscapeAndTheBarrierDismissTheIconPickerWithoutAnIcon) {
    for (const bool byKey : {true, false}) {
        openWindow(800);
        std::optional<std::optional<AppIcon>> answer;
        IconPicker::showIconMenuSheet(page, std::nullopt,
                                      [&](std::optional<AppIcon> icon) { answer = icon; });
        settle();
        if (byKey)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(topEntry(), Qt::LeftButton, {}, QPoint(5, 5));
        // The callback is called on dismissal too, with an empty icon, and at once: the clock has
        // not moved since the key or the click.
        ASSERT_TRUE(answer) << (byKey ? "Escape" : "barrier");
        EXPECT_FALSE(*answer);
        settle();
        scope.setContent(nullptr);
        delete page;
    }
}

TEST(LinkPickerScaffold, TheSearchIsTheTrimmedLowerCasedQueryAndKeepsTheOrder) {
    const QStringList texts{QStringLiteral("Morning Run"), QStringLiteral("evening run"),
                            QStringLiteral("Чтение"), QStringLiteral("Бег утром"), QStringLiteral("Reading")};
    // The filter compares against texts already in lower case, so whoever calls it prepares them
    // once and only the query is normalized anew.
    QStringList lower;
    for (const QString &text : texts)
        lower << text.toLower();
    struct Case {
        const char *typed;
        QList<int> shown;
    };
    // The numbers are positions in the list above. "RUN " becomes "run" and finds 0 and 1, blanks
    // alone become an empty query that keeps everything, and "in" is found within "morning",
    // "evening" and "reading".
    const Case cases[] = {
        {"", {0, 1, 2, 3, 4}}, {"RUN ", {0, 1}}, {"  ", {0, 1, 2, 3, 4}}, {"ЧТЕ", {2}}, {"бег", {3}},
        {"in", {0, 1, 4}},     {"xyz", {}},
    };
    // Element by element: Qt 6.4 compares two empty lists with memcmp, given a null pointer when
    // one of them never held anything.
    for (const Case &c : cases)
        EXPECT_THAT(LinkPickerScaffold::filter(
                        lower, LinkPickerScaffold::normalizedQuery(QString::fromUtf8(c.typed))),
                    ::testing::ElementsAreArray(c.shown))
            << c.typed;
}

// Builds the picker's description. The texts for no match and for no entries differ on purpose, so
// a test can tell which empty state is shown.
LinkPicker::MultiSelect tagsPicker(QList<LinkPicker::Entry> entries, QSet<QString> selected) {
    return {.title = QStringLiteral("Tags"),
            .searchHint = QStringLiteral("Search tags..."),
            .noResultsText = QStringLiteral("No tags found"),
            .emptyText = QStringLiteral("No tags"),
            .emptyIcon = TagPicker::kSellOutlined,
            .entries = std::move(entries),
            .selectedIds = std::move(selected)};
}

// Positions 0, 1 and 2 are Work, Home and Sport; the row numbers in the tests below rely on this
// order.
QList<LinkPicker::Entry> threeTags() {
    return TagPicker::entriesFor({Tag({.id = QStringLiteral("t1"), .name = QStringLiteral("Work")}),
                                  Tag({.id = QStringLiteral("t2"), .name = QStringLiteral("Home")}),
                                  Tag({.id = QStringLiteral("t3"), .name = QStringLiteral("Sport")})});
}

TEST_F(PickersTest, EveryWayOfClosingReturnsTheTogglesAndKeepsIdsWithoutAnEntry) {
    struct Case {
        const char *name;
        int width;
        std::function<void(PickersTest &, LinkPickerScaffold *)> close;
    };
    // 1024 is the narrowest window that gets the dialog and 1023 the widest that gets the sheet,
    // so the two barrier cases also test that limit.
    const Case cases[] = {
        {"Done", 1024, [](PickersTest &, LinkPickerScaffold *s) { s->doneButton()->click(); }},
        {"Escape", 1024,
         [](PickersTest &, LinkPickerScaffold *) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
        {"the barrier of the dialog", 1024,
         [](PickersTest &t, LinkPickerScaffold *) {
             QTest::mouseClick(t.topEntry(), Qt::LeftButton, {}, QPoint(5, 5));
         }},
        {"the barrier of the sheet", 1023,
         [](PickersTest &t, LinkPickerScaffold *) {
             QTest::mouseClick(t.topEntry(), Qt::LeftButton, {}, QPoint(5, 5));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openWindow(c.width);
        std::optional<QSet<QString>> result;
        // "deleted" belongs to no entry and so has no row; it must come back untouched, or closing
        // the picker would drop a link the user never saw.
        const QSet<QString> given{QStringLiteral("t2"), QStringLiteral("deleted")};
        LinkPicker::showLinkMultiSelectPicker(page, tagsPicker(threeTags(), given),
                                              [&](QSet<QString> ids) { result = ids; });
        settle();
        OverlayEntry *entry = topEntry();
        auto *dialog = qobject_cast<FadeScaleDialog *>(entry);
        auto *sheet = qobject_cast<ModalBottomSheet *>(entry);
        ASSERT_TRUE(dialog || sheet);
        EXPECT_EQ(bool(dialog), c.width >= 1024);
        auto *scaffold = qobject_cast<LinkPickerScaffold *>(dialog ? dialog->dialog() : sheet->sheet());
        ASSERT_TRUE(scaffold);
        EXPECT_EQ(scaffold->isDialogForm(), c.width >= 1024);
        if (dialog) {
            EXPECT_EQ(dialog->dialogRect().size(), QSize(520, 560));
        } else {
            // 75 percent of 700, which is 525.
            EXPECT_EQ(sheet->sheetRect().height(), qRound(700 * 0.75));
        }
        EXPECT_TRUE(scaffold->searchField()->lineEdit()->hasFocus()) << "the search has the keyboard";

        LinkPickerList *list = scaffold->list();
        // Takes a position among the shown rows, in the list's own coordinates.
        const auto tapRow = [&](int position) {
            QTest::mouseClick(list, Qt::LeftButton, {}, list->rowRect(position).center().toPoint());
        };
        tapRow(0); // Work on
        tapRow(1); // Home off
        tapRow(2); // Sport on, then off again
        tapRow(2);
        c.close(*this, scaffold);
        // Read before settle(), so the result has to be handed over as the picker closes and not
        // after its exit animation.
        ASSERT_TRUE(result);
        // From t2 and "deleted", the taps add t1, take t2 away and leave t3 as it was.
        EXPECT_EQ(*result, QSet<QString>({QStringLiteral("t1"), QStringLiteral("deleted")}));
        settle();
        scope.setContent(nullptr);
        delete page;
    }
}

TEST_F(PickersTest, ASearchThatMatchesNothingShowsTheNoMatchStateUntilCleared) {
    openWindow(1100);
    LinkPicker::showLinkMultiSelectPicker(page, tagsPicker(threeTags(), {}), [](QSet<QString>) {});
    settle();
    auto *scaffold =
        qobject_cast<LinkPickerScaffold *>(qobject_cast<FadeScaleDialog *>(topEntry())->dialog());
    LinkPickerSearchField *search = scaffold->searchField();
    // Trimmed and in lower case this is "spo", which is found in "Sport", the row at position 2.
    QTest::keyClicks(search->lineEdit(), QStringLiteral("  SPO "));
    EXPECT_EQ(scaffold->shownRows(), QList<int>{2});
    // The field now holds "  SPO x". Only the ends are trimmed, so the inner blank stays and "spo
    // x" matches nothing.
    QTest::keyClicks(search->lineEdit(), QStringLiteral("x"));
    EXPECT_TRUE(scaffold->shownRows().isEmpty());
    EXPECT_TRUE(scaffold->emptyState()->isVisible());
    EXPECT_EQ(scaffold->emptyState()->shownText(), QStringLiteral("No tags found"));
    // The end button clears on a click: a press slid off it clears nothing.
    QTest::mousePress(search, Qt::LeftButton, {}, search->clearButtonRect().center().toPoint());
    QTest::mouseRelease(search, Qt::LeftButton, {}, QPoint(search->width() / 2, search->height() / 2));
    EXPECT_EQ(search->lineEdit()->text(), QStringLiteral("  SPO x"));
    QTest::mouseClick(search, Qt::LeftButton, {}, search->clearButtonRect().center().toPoint());
    EXPECT_EQ(scaffold->shownRows().size(), 3);
    EXPECT_FALSE(scaffold->emptyState()->isVisible());

    // Opened while the first picker is still up; as the newest entry it is the one topEntry()
    // returns.
    LinkPicker::showLinkMultiSelectPicker(page, tagsPicker({}, {}), [](QSet<QString>) {});
    settle();
    auto *none = qobject_cast<LinkPickerScaffold *>(qobject_cast<FadeScaleDialog *>(topEntry())->dialog());
    EXPECT_EQ(none->emptyState()->shownText(), QStringLiteral("No tags"));
    EXPECT_EQ(none->emptyState()->shownIcon(), TagPicker::kSellOutlined);
}

TEST_F(PickersTest, TheRowsAreReachedAndToggledByKeys) {
    openWindow(1100);
    std::optional<QSet<QString>> result;
    LinkPicker::showLinkMultiSelectPicker(page, tagsPicker(threeTags(), {}),
                                          [&](QSet<QString> ids) { result = ids; });
    settle();
    auto *scaffold =
        qobject_cast<LinkPickerScaffold *>(qobject_cast<FadeScaleDialog *>(topEntry())->dialog());
    QLineEdit *search = scaffold->searchField()->lineEdit();
    // The first Down just moves the keyboard from the search to the first row; the next one goes
    // on to the second, which Space ticks.
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_TRUE(scaffold->list()->hasFocus());
    QTest::keyClick(scaffold->list(), Qt::Key_Down);
    QTest::keyClick(scaffold->list(), Qt::Key_Space);
    QTest::keyClick(scaffold->list(), Qt::Key_Escape);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QSet<QString>{QStringLiteral("t2")});
}

// The highlight left low in the full list must not pick from the narrowed one: a new search puts
// it on the first match, which Enter then takes.
TEST_F(PickersTest, ANewSearchPutsTheHighlightOnItsFirstMatch) {
    openWindow(1100);
    QList<Tag> tags;
    for (const char *name : {"Work", "Sleep", "Home", "Sport", "Study"})
        tags.append(Tag({.id = QString::fromLatin1(name), .name = QString::fromLatin1(name)}));
    std::optional<QSet<QString>> result;
    LinkPicker::showLinkMultiSelectPicker(page, tagsPicker(TagPicker::entriesFor(tags), {}),
                                          [&](QSet<QString> ids) { result = ids; });
    settle();
    auto *scaffold =
        qobject_cast<LinkPickerScaffold *>(qobject_cast<FadeScaleDialog *>(topEntry())->dialog());
    LinkPickerSearchField *search = scaffold->searchField();
    LinkPickerList *list = scaffold->list();
    // One press enters the list at position 0 and three more lead to position 3.
    QTest::keyClick(search->lineEdit(), Qt::Key_Down);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->current(), 3) << "on Sport";

    // A click in the middle of the field, away from its clear button, brings the keyboard back
    // without changing the text.
    QTest::mouseClick(search, Qt::LeftButton, {}, QPoint(search->width() / 2, search->height() / 2));
    ASSERT_TRUE(search->lineEdit()->hasFocus());
    QTest::keyClicks(search->lineEdit(), QStringLiteral("s"));
    // shownRows() gives places in the full list, while current() counts among the shown rows.
    // After the search, position 0 therefore means Sleep, and the old position 3 would lie past
    // the three rows left.
    ASSERT_EQ(scaffold->shownRows(), QList<int>({1, 3, 4})) << "Sleep, Sport, Study";
    EXPECT_EQ(list->current(), 0);
    QTest::keyClick(search->lineEdit(), Qt::Key_Down);
    ASSERT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Escape);
    ASSERT_TRUE(result);
    // Compared as text so that a failure prints the names that were picked.
    EXPECT_EQ(QStringList(result->begin(), result->end()).join(' ').toStdString(), "Sleep");
}

// Filter, then Enter, without leaving the search: the first match shows highlighted as the query
// changes, and Enter in the field ticks it. An empty query singles nothing out.
TEST_F(PickersTest, EnterInTheSearchTakesTheHighlightedFirstMatch) {
    // The first width opens the dialog and the second the sheet; both have to treat the keys
    // alike.
    for (const int width : {1100, 800}) {
        SCOPED_TRACE(width);
        openWindow(width);
        QList<Tag> tags;
        for (const char *name : {"Work", "Sleep", "Home", "Sport", "Study"})
            tags.append(Tag({.id = QString::fromLatin1(name), .name = QString::fromLatin1(name)}));
        std::optional<QSet<QString>> result;
        LinkPicker::showLinkMultiSelectPicker(page, tagsPicker(TagPicker::entriesFor(tags), {}),
                                              [&](QSet<QString> ids) { result = ids; });
        settle();
        OverlayEntry *entry = topEntry();
        auto *dialog = qobject_cast<FadeScaleDialog *>(entry);
        auto *sheet = qobject_cast<ModalBottomSheet *>(entry);
        ASSERT_TRUE(dialog || sheet);
        auto *scaffold = qobject_cast<LinkPickerScaffold *>(dialog ? dialog->dialog() : sheet->sheet());
        QLineEdit *search = scaffold->searchField()->lineEdit();
        ASSERT_TRUE(search->hasFocus());
        LinkPickerList *list = scaffold->list();
        const QColor fill = UiScope::themeFor(list).colors.hoverFill;
        // The row's fill, read in its padding left of the icon box.
        const auto rowFill = [&](int position) {
            const QImage image = scope.grab().toImage();
            const QRectF row = list->rowRect(position);
            return image.pixelColor(list->mapTo(&scope, QPoint(int(row.left()) + 3, int(row.center().y()))));
        };
        // The second row is not highlighted, so its colour is the measure for the checks that
        // follow, whatever surface the picker lies on.
        const QColor plain = rowFill(1);
        EXPECT_NE(rowFill(0), fill) << "no query, no highlight";

        QTest::keyClicks(search, QStringLiteral("s"));
        ASSERT_EQ(scaffold->shownRows(), QList<int>({1, 3, 4})) << "Sleep, Sport, Study";
        EXPECT_NE(rowFill(0), plain) << "the first match is highlighted";
        EXPECT_EQ(rowFill(1), plain);
        QTest::keyClick(search, Qt::Key_Return);
        EXPECT_TRUE(search->hasFocus()) << "the search keeps the keyboard";

        // Added to the text already there, this makes "st", which of the five names only "Study"
        // contains.
        QTest::keyClicks(search, QStringLiteral("t"));
        ASSERT_EQ(scaffold->shownRows(), QList<int>({4})) << "Study";
        EXPECT_NE(rowFill(0), plain) << "the highlight follows the new query";
        // The keypad's Enter has a key code of its own and must act like Return.
        QTest::keyClick(search, Qt::Key_Enter);

        search->clear();
        EXPECT_EQ(rowFill(0), plain) << "cleared: nothing singled out";
        // With an empty query no row is singled out, so Return must tick nothing; a tick on the
        // first row would put "Work" into the result.
        QTest::keyClick(search, Qt::Key_Return);
        QTest::keyClick(search, Qt::Key_Escape);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, QSet<QString>({QStringLiteral("Sleep"), QStringLiteral("Study")}));
        settle();
        scope.setContent(nullptr);
        delete page;
    }
}

// A picker is built before it is put in the window: its rows take the window's scale, so at 1.25
// the last row is as reachable as at 1, and they follow a later change of scale.
TEST_F(PickersTest, TheRowsTakeTheScaleOfTheWindowTheyOpenIn) {
    openWindow(1600, 900);
    for (const double scale : {1.25, 1.0}) {
        SCOPED_TRACE(scale);
        // Set before the picker opens, and on the second round it also undoes the 1.5 left by the
        // first.
        scope.setScale(scale);
        LinkPicker::showLinkMultiSelectPicker(page, tagsPicker(threeTags(), {}), [](QSet<QString>) {});
        settle();
        auto *dialog = qobject_cast<FadeScaleDialog *>(topEntry());
        ASSERT_NE(dialog, nullptr);
        auto *scaffold = qobject_cast<LinkPickerScaffold *>(dialog->dialog());
        LinkPickerList *list = scaffold->list();
        // From the top of one row to the top of the next. Three rows have just two gaps between
        // them, so the list's height is three pitches less one gap.
        const double pitch = (LinkPickerTile::kHeight + LinkPickerTile::kGap) * scale;
        EXPECT_EQ(list->height(), qRound(3 * pitch - LinkPickerTile::kGap * scale));
        EXPECT_LE(list->rowRect(2).bottom(), list->height()) << "the last row fits in the list";
        // Changed under an open picker, whose list has to take its new height without being opened
        // again.
        scope.setScale(1.5);
        EXPECT_EQ(list->height(), qRound(3 * (LinkPickerTile::kHeight + LinkPickerTile::kGap) * 1.5 -
                                         LinkPickerTile::kGap * 1.5))
            << "a change of scale while it is open";
        // Sends the scaffold's own request to close, so the next round starts without this picker.
        emit scaffold->closeRequested();
        settle();
    }
}

TEST(TagPicker, EntriesTakeTheIconByNameOrThePriceTagAndColoursMaskedTo32Bits) {
    // The first colour has 33 bits; masked to 32 it becomes 0xFF34C759, an opaque colour. The
    // second fits as it is, and its icon name is unknown.
    const auto entries = TagPicker::entriesFor({Tag({.id = QStringLiteral("a"),
                                                     .name = QStringLiteral("Fit"),
                                                     .color = 0x1FF34C759,
                                                     .iconName = QStringLiteral("fitness_center")}),
                                                Tag({.id = QStringLiteral("b"),
                                                     .name = QStringLiteral("Odd"),
                                                     .color = 0x80112233,
                                                     .iconName = QStringLiteral("no_such_icon")})});
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].icon, IconNames::iconFromName(QStringLiteral("fitness_center")));
    EXPECT_EQ(entries[0].iconColor, QColor::fromRgba(0xFFF34C759 & 0xFFFFFFFF));
    // A name without an icon falls back to the price tag, so an entry still has something to show.
    EXPECT_EQ(entries[1].icon, TagPicker::kSellOutlined);
    // The top byte is kept as the alpha, so a half-transparent colour is not made opaque.
    EXPECT_EQ(entries[1].iconColor.alpha(), 0x80);
    EXPECT_EQ(entries[1].title, QStringLiteral("Odd"));
    EXPECT_TRUE(entries[1].subtitle.isEmpty());
}

} // namespace
