/*
 * Starts the whole program in windows of narrow widths and checks by geometry and by recorded text
 * that nothing is cut, overlapped or left under the floating bar. SetUp() fills the store from a
 * backup; start() then builds the root widget anew for a look, and resizeTo() moves that same
 * running program through the widths. Animations follow the fixture's clock, so a navigation or a
 * resize has to be followed by settle() before anything is measured. Rectangles are compared in
 * window coordinates, while texts come from TextRecorder, which reports those cut or elided. Most
 * loops return at the first width with a failure, so one fault is not repeated for the looks after
 * it.
 */
#include "app/app_test_support.h"
#include "app/bloc_providers.h"
#include "app/shell/main_page.h"
#include "app/tarnel_app.h"
#include "core/services/desktop/desktop_session_store.h"
#include "core/settings/domain/repositories/settings_repository.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/activities/presentation/widgets/activities_page/desktop_activities_header.h"
#include "features/activities/presentation/widgets/activities_page/desktop_display_mode.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"
#include "features/activities/presentation/widgets/activities_page/desktop_mode_bar.h"
#include "features/activities/presentation/widgets/activities_page/desktop_shell.h"
#include "features/activities/presentation/widgets/activities_page/mode_switcher.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_color_picker.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_host.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_overlay.h"
#include "features/activities/presentation/widgets/statistics_page/statistics_page.h"
#include "features/knowledge_base/presentation/widgets/desktop_knowledge_header.h"
#include "features/knowledge_base/presentation/widgets/header_pill_button.h"
#include "features/settings/presentation/widgets/settings_page/shell/desktop_settings_shell.h"
#include "features/tags/presentation/pages/tag_detail_page.h"
#include "features/tags/presentation/pages/tags_page.h"
#include "features/tags/presentation/widgets/tag_activities_desktop.h"
#include "features/tags/presentation/widgets/tag_card_grid.h"
#include "features/tags/presentation/widgets/tag_detail_shell.h"
#include "features/tags/presentation/widgets/tag_knowledge_grid.h"
#include "journeys/journey_text_recorder.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/circle_icon_button.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The window's minimum width, a common narrow one and one just short of the dialog form's.
constexpr int kWidths[] = {720, 780, 1000};
// The height stays the same at each width, so a difference between two widths comes from the width
// alone.
constexpr int kHeight = 960;

// One way of starting the program. The strings are literals, which lets the table be constexpr;
// start() turns them into QStrings for the settings.
struct Look {
    const char *placement;
    const char *language;
    double scale;
};
// Two placements, two languages and two scales make eight looks. A test that goes through three
// widths therefore measures 24 windows but starts the program eight times.
constexpr Look kLooks[] = {
    {"bottom", "en", 1.0}, {"bottom", "en", 1.2}, {"bottom", "ru", 1.0}, {"bottom", "ru", 1.2},
    {"left", "en", 1.0},   {"left", "en", 1.2},   {"left", "ru", 1.0},   {"left", "ru", 1.2},
};

// Names the case in a failure's trace. std::to_string writes six decimals, so a scale of 1.2 reads
// "ru at 1.200000 with the bar at the left, 780 px".
std::string nameOf(const Look &look, int width) {
    return std::string(look.language) + " at " + std::to_string(look.scale) + " with the bar at the " +
           look.placement + ", " + std::to_string(width) + " px";
}

// A widget's rectangle in the window.
QRectF inWindow(const QWidget *widget, QWidget *window, QRectF local) {
    // `local` is in the widget's own coordinates, so a part of a widget, such as one grid cell,
    // can be placed too. mapTo() needs `window` to be an ancestor of the widget. Only the corner
    // is mapped; the size carries over unchanged.
    return QRectF(widget->mapTo(window, local.topLeft()), local.size());
}
QRectF inWindow(const QWidget *widget, QWidget *window) {
    return inWindow(widget, window, QRectF(widget->rect()));
}

// The part of the window a widget has: its rectangle cut by its ancestors'.
QRectF shownInWindow(const QWidget *widget, QWidget *window) {
    QRectF shown = inWindow(widget, window);
    // Ancestors clip their children, and a scroll area's viewport is one of them. A row from y 880
    // to 930 in a viewport that ends at 900 comes out as 880 to 900, so comparing the result with
    // the full rectangle tells whether the row is cut.
    for (const QWidget *up = widget->parentWidget(); up && up != window; up = up->parentWidget())
        shown = shown.intersected(inWindow(up, window));
    return shown;
}

// The main page, the pages of its tabs and what floats over them, as the program composes them:
// the root widget over the real locator, a guest, a day of activities, a tag with activities and
// pages, in a window of a narrow width. Each look starts the program once and resizes it.
class NarrowWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Animations have to run on the fixture's clock before any widget exists, because settle()
        // moves them on by advancing that clock. The guest entry also goes in before the locator
        // is set up, and the backup after it, since storeBackup() takes its service from the
        // locator.
        AnimationClock::set(&m_app.clock);
        m_app.platform.secureStore.entries.insert(QStringLiteral("guest_mode"), QStringLiteral("true"));
        m_app.initLocator();
        storeBackup();
    }
    void TearDown() override {
        // The program goes first, while the clock its animations use is still set. The global
        // pointer is cleared next, because the clock belongs to m_app and ends with the fixture.
        // The default locale is process-wide, so it is put back for the tests that follow.
        m_root.reset();
        AnimationClock::set(nullptr);
        QLocale::setDefault(m_defaultLocale);
    }

    // Six activities today (one in progress, one cancelled), four of them and three pages with
    // the tag "Work".
    void storeBackup() {
        // The dates come from the fixture's clock rather than the system's, so the activities fall
        // on the day the program takes for today.
        const QDateTime now = m_app.clock.now();
        const QString made = now.addDays(-3).toString(Qt::ISODateWithMs);
        QJsonArray activities;
        // start() waits for exactly this number of activities, so the two have to change together.
        // They begin at 9:00 for i = 0 up to 14:00 for i = 5 and last 45 minutes each; the
        // priorities run 0, 1, 2, 3, 0, 1.
        for (int i = 0; i < 6; ++i) {
            const QDateTime due(now.date(), QTime(9 + i, 0));
            activities.append(QJsonObject{
                {QStringLiteral("id"), QStringLiteral("a%1").arg(i)},
                {QStringLiteral("title"), QStringLiteral("Review the quarterly plan %1").arg(i)},
                {QStringLiteral("status"), i == 1   ? 1
                                           : i == 2 ? 3
                                                    : 0},
                {QStringLiteral("priority"), i % 4},
                {QStringLiteral("dueDate"), due.date().startOfDay().toString(Qt::ISODateWithMs)},
                {QStringLiteral("dueTime"), due.toString(Qt::ISODateWithMs)},
                {QStringLiteral("endTime"), due.addSecs(45 * 60).toString(Qt::ISODateWithMs)},
                {QStringLiteral("tagIds"), i < 4 ? QJsonArray{QStringLiteral("t1")} : QJsonArray{}},
                {QStringLiteral("createdAt"), made},
            });
        }
        QJsonArray pages;
        // The tag page's test measures grid cells 0 to 3 on the strength of these three pages, so
        // a different count here needs a different range there.
        for (int i = 0; i < 3; ++i)
            pages.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("p%1").arg(i)},
                                     {QStringLiteral("title"), QStringLiteral("Notes %1").arg(i)},
                                     {QStringLiteral("tagIds"), QJsonArray{QStringLiteral("t1")}},
                                     {QStringLiteral("sortOrder"), i},
                                     {QStringLiteral("createdAt"), made}});
        // The tag's id is what the activities and pages above refer to. The colour is above the
        // largest signed 32-bit number, and the cast to qint64 keeps it positive and picks one
        // QJsonValue constructor.
        const QJsonObject tag{{QStringLiteral("id"), QStringLiteral("t1")},
                              {QStringLiteral("name"), QStringLiteral("Work")},
                              {QStringLiteral("color"), qint64(0xFF34C759u)},
                              {QStringLiteral("sortOrder"), 0},
                              {QStringLiteral("createdAt"), made}};
        const QJsonObject backup{{QStringLiteral("version"), 2},
                                 {QStringLiteral("activities"), activities},
                                 {QStringLiteral("tags"), QJsonArray{tag}},
                                 {QStringLiteral("knowledgeItems"), pages}};
        // The import is run to its end here, so the data is stored before a test starts the
        // program. A failed assertion inside SetUp() keeps the test's body from running on an
        // empty store.
        const BackupResult result = AppFixture::run(m_app.locator.get<BackupService>().importBytes(
            QJsonDocument(backup).toJson(QJsonDocument::Compact)));
        ASSERT_TRUE(result.success) << result.failure.value_or(QString()).toStdString();
    }

    void storeSettings(Settings::Changes changes) {
        auto &repository = m_app.locator.get<SettingsRepository>();
        ASSERT_TRUE(AppFixture::run(repository.updateSettings(std::move(changes))));
    }

    // Starts the program in the look, at the first width.
    MainPage *start(const Look &look, Settings::Changes changes = {}) {
        // The program of the look before is destroyed before the settings and the session are
        // written, so it is not running while they change. Pointers into it, such as the page an
        // earlier start() returned, are invalid from here on.
        m_root.reset();
        // These three fields override whatever the caller passed; its other changes, such as the
        // order of the modes, are stored along with them. The new program is built afterwards and
        // so starts in the look instead of switching to it.
        changes.desktopNavPlacement = QString::fromLatin1(look.placement);
        changes.language = QString::fromLatin1(look.language);
        changes.uiScale = look.scale;
        storeSettings(changes);
        // One tab of activities, whatever the look before left open.
        const TabSession session{
            .tabs = {TabSessionEntry{.destination = QStringLiteral("activities"), .openStack = {}}},
            .activeIndex = 0};
        // EXPECT is used here because gtest's ASSERT macros need a function that returns void, and
        // this one returns the page. The function goes on after a failure, and a caller may get
        // null.
        EXPECT_TRUE(AppFixture::run(m_app.locator.get<DesktopSessionStore>().saveTabSession(session)));
        m_root = std::make_unique<TarnelApp>(m_app.locator, *m_app.platform.services());
        // The widgets are laid out and count as visible, yet no window appears on the screen.
        // visible() and the waiting below rely on isVisible() being true.
        m_root->setAttribute(Qt::WA_DontShowOnScreen);
        m_root->resize(kWidths[0], kHeight);
        m_root->show();
        // Loading takes an unknown number of event rounds, so this waits for a result: a visible
        // shell that holds the six stored activities and whose list, if it has one, has built its
        // six rows. Measuring earlier could find an empty list.
        EXPECT_TRUE(database_test::pumpUntil([&] {
            for (DesktopShell *shell : m_root->findChildren<DesktopShell *>())
                if (shell->isVisible() && shell->activities().size() == 6 &&
                    (!shell->listPanel() || shell->listPanel()->rowCount() == 6))
                    return true;
            return false;
        })) << "the activities did not come up";
        settle();
        return m_root->findChild<MainPage *>();
    }

    void resizeTo(int width) {
        m_root->resize(width, kHeight);
        settle();
    }

    // Lets start-up fades, page transitions and scale-ins run out.
    void settle() {
        // Twelve steps of 100 ms make 1.2 s on the fixture's clock. Events are handled after each
        // step, so that what one step sets off, such as a new layout or a following animation,
        // gets the remaining steps to finish. An animation longer than that would still be moving
        // when a test measures.
        for (int step = 0; step < 12; ++step) {
            m_app.clock.advance(100ms);
            test_support::processPendingEvents(2);
        }
    }

    // The first visible widget of the type, or null. Several of a type can exist at once, on
    // covered pages or in other tabs, and a plain findChild() could return a hidden one with an
    // outdated layout.
    template <typename T>
    T *visible() const {
        for (T *each : m_root->findChildren<T *>())
            if (each->isVisible()) return each;
        return nullptr;
    }

    // The page of the first tag, opened from the tags' tab.
    void openTheFirstTag(MainPage *page) {
        // The number is the index of the tab. The new page has to settle before visible() can find
        // it, and the tag's page again before the caller measures it. A failed assertion ends this
        // helper alone, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        page->navigateToDesktop(2);
        settle();
        auto *tags = visible<TagsPage>();
        ASSERT_TRUE(tags && !tags->grid()->tags().isEmpty());
        tags->openTag(tags->grid()->tags().first());
        settle();
    }

    // Where the floating bar lies in the window; empty beside the side panel.
    QRectF floatingBar() const {
        // Looked up on each call, because a resize or another look can move the bar or take it
        // away. An empty rectangle makes expectClearOfTheBar() pass without a comparison.
        auto *row = m_root->findChild<QWidget *>(QStringLiteral("bottomRow"));
        return row && row->isVisible() ? inWindow(row, m_root.get()) : QRectF();
    }

    // `bottom` (a window y) lies above the floating bar, if there is one.
    void expectClearOfTheBar(double bottom, const char *what) const {
        const QRectF bar = floatingBar();
        if (bar.isEmpty()) return;
        // Half a pixel is allowed for rounding at fractional scales. With the bar's top at 880, an
        // end at 880.4 passes, and one at 892 fails and is reported as 12 px under the bar.
        EXPECT_LE(bottom, bar.top() + 0.5) << what << " ends " << bottom - bar.top() << " px under the bar";
    }

    // No text of `subtree` runs past its box or its widget.
    void expectNoTextCut(QWidget *subtree) {
        const auto texts = TextRecorder::record(m_root.get(), subtree);
        // Without this check a subtree that painted nothing would have no cut text either and
        // would pass.
        EXPECT_FALSE(texts.isEmpty()) << "nothing painted";
        const auto cut = TextRecorder::cut(texts, true);
        EXPECT_TRUE(cut.isEmpty()) << "cut:" << TextRecorder::describe(cut);
    }

    static void scrollToEnd(QAbstractScrollArea *area) {
        // The maximum is read at the moment of the call, so the layout has to be settled first;
        // content that grows afterwards would leave the area short of its end. The events let the
        // moved content be laid out before it is measured.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        test_support::processPendingEvents(2);
    }

    // Declared before m_root and therefore destroyed after it: the program holds on to this
    // fixture's locator, services and clock.
    AppFixture m_app;
    // The running program, replaced by each start() and released in TearDown().
    std::unique_ptr<TarnelApp> m_root;
    // Taken when the fixture is built, before a look can change the default.
    const QLocale m_defaultLocale;
};

// The list's columns: those in view are whole (a badge or a time is never cut by the list's
// edge) and their titles read whole; the rest come in as the table scrolls sideways.
void expectTheListWhole(DesktopListPanel *list, QWidget *window) {
    const auto texts = TextRecorder::record(window, list);
    // Guards the checks below against passing on a list that has not been painted. The assertion
    // leaves only this helper; the calling loops notice it through HasFailure().
    ASSERT_GT(texts.size(), 6) << "the rows are not painted";
    const auto cut = TextRecorder::cut(texts, true);
    EXPECT_TRUE(cut.isEmpty()) << "cut by the list's edge or their cell:" << TextRecorder::describe(cut);
    const auto l10n = list->l10n();
    // Only the column titles are held to reading whole. A long activity title may be shortened, so
    // elided texts are compared with this list instead of being refused outright.
    const QStringList titles{l10n->listColumnTitle(),  l10n->listColumnDuration(),
                             l10n->listColumnStatus(), l10n->listColumnImportance(),
                             l10n->knowledgeBase(),    l10n->tagsTitle(),
                             l10n->listColumnRelated()};
    for (const TextRecorder::Text &text : TextRecorder::elided(texts)) {
        // Dropping the last character removes the ellipsis and leaves the beginning of the
        // original text. "Dura…" becomes "Dura", which "Duration" starts with, so it fails;
        // "Review the q…" matches no title and passes. A lone ellipsis leaves an empty beginning,
        // which matches any title and so fails as well.
        const QString start = text.text.trimmed().chopped(1);
        for (const QString &title : titles)
            EXPECT_FALSE(title.startsWith(start)) << "the column title \"" << title.toStdString()
                                                  << "\" reads \"" << text.text.toStdString() << "\"";
    }
}

// The activities list on its page and on a tag's page.
TEST_F(NarrowWindowsTest, TheListShowsTheColumnsInViewWhole) {
    for (const Look &look : kLooks) {
        MainPage *page = start(look);
        ASSERT_TRUE(page);
        for (const int width : kWidths) {
            SCOPED_TRACE(nameOf(look, width));
            resizeTo(width);
            DesktopShell *shell = visible<DesktopShell>();
            ASSERT_TRUE(shell && shell->listPanel());
            expectTheListWhole(shell->listPanel(), m_root.get());
            // HasFailure() covers the whole test so far, including the EXPECTs inside start() and
            // the helpers.
            if (HasFailure()) return;
        }
        // The tag is opened at the last width of the loop above, 1000; the next loop then takes
        // the open page back to 720, so its layout has to shrink as well as grow.
        ASSERT_NO_FATAL_FAILURE(openTheFirstTag(page));
        for (const int width : kWidths) {
            SCOPED_TRACE(nameOf(look, width) + " on the tag's page");
            resizeTo(width);
            auto *section = visible<TagActivitiesDesktop>();
            ASSERT_TRUE(section && section->listPanel());
            expectTheListWhole(section->listPanel(), m_root.get());
            if (HasFailure()) return;
        }
    }
}

// The form as a page (in a tab, under the floating bar) and as a dialog: scrolled to its end, its
// last row lies above the bar where a click reaches it, and the colour circles lie whole in their
// row, wrapped onto a second line where one does not hold them.
TEST_F(NarrowWindowsTest, TheFormsLastRowScrollsClearOfTheBarAndItsColoursStayWhole) {
    for (const Look &look : kLooks) {
        start(look);
        // The last width is there for the form as a dialog; the other three show it as a page.
        for (const int width : {720, 780, 1000, 1400}) {
            SCOPED_TRACE(nameOf(look, width));
            resizeTo(width);
            DesktopShell *shell = visible<DesktopShell>();
            ASSERT_TRUE(shell && shell->listPanel());
            DesktopListPanel *list = shell->listPanel();
            // The form is opened anew at each width, after the resize, because the width decides
            // which kind of form comes up. The first row supplies the activity, and its day at
            // midnight the date.
            showActivityDetailOverlay(list, list->row(0).activity, QDateTime(list->row(0).day, QTime(0, 0)));
            settle();
            ActivityDetailFormHost *form = visible<ActivityDetailFormHost>();
            ASSERT_TRUE(form) << "no form";
            auto *scroll = form->findChild<QScrollArea *>(QStringLiteral("formScroll"));
            ASSERT_TRUE(scroll);
            scrollToEnd(scroll);
            auto *remove = form->findChild<QWidget *>(QStringLiteral("deleteActivity"));
            ASSERT_TRUE(remove && remove->isVisible());
            const QRectF row = inWindow(remove, m_root.get());
            // The row's full rectangle has to lie within what its ancestors leave of it, with no
            // tolerance: if the scroll area still hides a strip of the row, the check fails.
            EXPECT_TRUE(shownInWindow(remove, m_root.get()).contains(row)) << "the last row is cut";
            expectClearOfTheBar(row.bottom(), "the last row");
            const QPoint middle = row.center().toPoint();
            // childAt() returns the innermost widget at the point, which may be a label or icon
            // inside the row, so descendants count as a hit. If something floats over the row,
            // that widget is returned instead and named in the message. Null is no descendant and
            // fails too.
            QWidget *hit = m_root->childAt(middle);
            EXPECT_TRUE(hit == remove || remove->isAncestorOf(hit))
                << "a click on the last row reaches " << (hit ? hit->metaObject()->className() : "nothing");

            auto *picker = form->findChild<ActivityColorPicker *>(QStringLiteral("colorPicker"));
            ASSERT_TRUE(picker);
            // The form is still scrolled to its end from the check above, so the picker may be out
            // of view. Its rectangles are taken only after the scroll has been handled, since they
            // move with the content.
            scroll->ensureWidgetVisible(picker);
            test_support::processPendingEvents(2);
            const QRectF pickerRect = inWindow(picker, m_root.get());
            const QRectF pickerRow = inWindow(picker->parentWidget(), m_root.get());
            EXPECT_TRUE(pickerRow.contains(pickerRect)) << "the circles run out of their row";
            for (int circle = 0; circle < 11; ++circle) {
                // circleRect() is in the picker's coordinates; adding the picker's corner brings
                // the circle into the window's. The circles are numbered 0 to 10, and each may
                // pass the picker's edge by half a pixel.
                const QRectF shown = picker->circleRect(circle).translated(pickerRect.topLeft());
                EXPECT_TRUE(pickerRect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(shown))
                    << "circle " << circle << " is cut";
            }
            expectNoTextCut(form);
            // The form has to be gone before the next width, or visible() could find this one
            // again in place of the new one. Nothing is saved, so the activity stays as stored for
            // the next round.
            form->closeWithoutSaving();
            settle();
            if (HasFailure()) return;
        }
    }
}

// Each control of the header whole and apart from the others: the title beside the pills
// where one row holds them, else over them.
void expectTheKnowledgeHeaderWhole(DesktopKnowledgeHeader *header, QWidget *window) {
    const auto texts = TextRecorder::record(window, header);
    const auto cut = TextRecorder::cut(texts, true);
    EXPECT_TRUE(cut.isEmpty()) << "cut:" << TextRecorder::describe(cut);
    const auto elided = TextRecorder::elided(texts);
    EXPECT_TRUE(elided.isEmpty()) << "shortened:" << TextRecorder::describe(elided);
    const QRectF shown = shownInWindow(header, window);
    QList<QRectF> controls;
    // The header paints its title itself, while the pills are widgets of their own. Keeping only
    // the texts painted by the header leaves the title, and exactly one is expected, so in the
    // messages control 0 is the title, 1 the favourites pill and 2 the view pill.
    for (const TextRecorder::Text &text : texts)
        if (text.widget == header) controls.append(inWindow(header, window, text.needed));
    ASSERT_EQ(controls.size(), 1) << "no title painted";
    for (HeaderPillButton *pill : {header->favoritesButton(), header->viewButton()})
        controls.append(inWindow(pill, window));
    for (int i = 0; i < controls.size(); ++i) {
        EXPECT_TRUE(shown.adjusted(-0.5, -0.5, 0.5, 0.5).contains(controls[i]))
            << "control " << i << " is cut";
        // Starting at i + 1 compares each pair once: 0 with 1, 0 with 2 and 1 with 2. An overlap
        // counts only if it exceeds half a pixel both ways, so controls that share an edge pass,
        // whether they stand side by side or one above the other.
        for (int j = i + 1; j < controls.size(); ++j) {
            const QRectF overlap = controls[i].intersected(controls[j]);
            EXPECT_FALSE(overlap.width() > 0.5 && overlap.height() > 0.5) << i << " overlaps " << j;
        }
    }
}

TEST_F(NarrowWindowsTest, TheKnowledgeHeaderKeepsItsTitleWholeBesideOrOverItsButtons) {
    for (const Look &look : kLooks) {
        MainPage *page = start(look);
        // Index 1 is the tab of the knowledge base. It stays open while the window is resized, so
        // the same header has to rearrange itself at each width.
        page->navigateToDesktop(1);
        settle();
        for (const int width : kWidths) {
            SCOPED_TRACE(nameOf(look, width));
            resizeTo(width);
            auto *header = visible<DesktopKnowledgeHeader>();
            ASSERT_TRUE(header);
            expectTheKnowledgeHeaderWhole(header, m_root.get());
            if (HasFailure()) return;
        }
    }
}

// A tag's page: its sections line up, its mode tabs follow the order chosen in the settings, the
// pages' header keeps its title whole, and its end and the statistics' end scroll clear of the bar.
TEST_F(NarrowWindowsTest, TheTagsPageLinesUpItsSectionsFollowsTheModeOrderAndEndsClearOfTheBar) {
    // These are the keys keyOf() gives for the modes, so the stored order can be compared directly
    // with the tabs as shown.
    const QStringList order{QStringLiteral("calendar"), QStringLiteral("days"), QStringLiteral("list"),
                            QStringLiteral("timeline")};
    for (const Look &look : kLooks) {
        Settings::Changes changes;
        changes.activityModeOrder = order;
        MainPage *page = start(look, changes);
        ASSERT_NO_FATAL_FAILURE(openTheFirstTag(page));
        for (const int width : kWidths) {
            SCOPED_TRACE(nameOf(look, width));
            resizeTo(width);
            auto *shell = visible<TagDetailShell>();
            ASSERT_TRUE(shell && shell->desktopActivities());
            const QList<DesktopDisplayMode> tabs =
                shell->desktopActivities()->modeBar()->modeSwitcher()->tabModes();
            QStringList shownOrder;
            for (const DesktopDisplayMode mode : tabs)
                shownOrder.append(DesktopDisplayModes::keyOf(mode));
            EXPECT_EQ(shownOrder, order);

            auto *knowledgeHeader = shell->findChild<DesktopKnowledgeHeader *>();
            ASSERT_TRUE(knowledgeHeader);
            // The left edge of the text a widget paints itself, in the window, or nothing if it
            // painted none. It measures the text and not the widget, because two widgets with
            // equal edges can still indent their titles differently.
            const auto titleLeft = [&](QWidget *painter) -> std::optional<double> {
                for (const TextRecorder::Text &text : TextRecorder::record(m_root.get(), painter))
                    if (text.widget == painter) return inWindow(painter, m_root.get(), text.needed).left();
                return std::nullopt;
            };
            // The two titles may not fit in view together, so each is scrolled to before it is
            // recorded. Vertical scrolling leaves their left edges where they were, so the two
            // values can still be compared.
            shell->scrollArea()->verticalScrollBar()->setValue(0);
            test_support::processPendingEvents(2);
            const auto activitiesTitle = titleLeft(shell->desktopActivities()->title());
            shell->scrollArea()->verticalScrollBar()->setValue(knowledgeHeader->y());
            // The viewport is the room left beside the scroll bar. Content wider than that would
            // reach beyond it, and its right edge would be hidden.
            EXPECT_EQ(shell->scrollArea()->widget()->width(), shell->scrollArea()->viewport()->width())
                << "the page runs under its scroll bar";
            test_support::processPendingEvents(2);
            const auto knowledgeTitle = titleLeft(knowledgeHeader);
            ASSERT_TRUE(activitiesTitle && knowledgeTitle) << "a section title is not painted";
            EXPECT_NEAR(*knowledgeTitle, *activitiesTitle, 1.0) << "the sections' titles do not line up";
            expectTheKnowledgeHeaderWhole(knowledgeHeader, m_root.get());

            scrollToEnd(shell->scrollArea());
            TagKnowledgeGrid *grid = shell->grid();
            ASSERT_TRUE(grid);
            // Uniting the cells gives the lowest bottom however many columns the width allows. The
            // null rectangle at the start adds nothing to the union. Cells 0 to 2 match the three
            // stored pages, and cell 3 is the one after them.
            QRectF lastCard;
            for (int cell = 0; cell <= 3; ++cell)
                lastCard = lastCard.united(inWindow(grid, m_root.get(), grid->cellRect(cell)));
            expectClearOfTheBar(lastCard.bottom(), "the last page card");
            if (HasFailure()) return;
        }
    }
}

// Every section of the settings reads whole: a title or an explanation longer than the room
// takes a second line rather than an ellipsis.
TEST_F(NarrowWindowsTest, TheSettingsReadWholeInEverySection) {
    using Section = DesktopSettingsShell::Section;
    for (const Look &look : kLooks) {
        MainPage *page = start(look);
        for (const int width : kWidths) {
            resizeTo(width);
            // The settings are opened anew at each width and closed at the end of the round, so
            // each round begins from the main page.
            page->openSettings();
            settle();
            auto *settings = visible<DesktopSettingsShell>();
            ASSERT_TRUE(settings) << "no settings";
            for (const Section section : {Section::account, Section::general, Section::interface,
                                          Section::display, Section::developer}) {
                // The trace is set inside the inner loop because it names the section, as its
                // number in the enum. A failure in one section does not stop the others, so one
                // run reports all five at that width.
                SCOPED_TRACE(nameOf(look, width) + ", section " + std::to_string(int(section)));
                settings->selectSection(section);
                settle();
                const auto texts = TextRecorder::record(m_root.get(), settings);
                EXPECT_GT(texts.size(), 3) << "no texts painted";
                const auto cut = TextRecorder::cut(texts, true);
                EXPECT_TRUE(cut.isEmpty()) << "cut:" << TextRecorder::describe(cut);
                const auto elided = TextRecorder::elided(texts);
                EXPECT_TRUE(elided.isEmpty()) << "shortened:" << TextRecorder::describe(elided);
            }
            // Closes the settings the way a user does, so the button has to work at each width for
            // the next round to start from the main page.
            QTest::mouseClick(settings->closeButton(), Qt::LeftButton);
            settle();
            if (HasFailure()) return;
        }
    }
}

TEST_F(NarrowWindowsTest, TheStatisticsEndScrollsClearOfTheBar) {
    for (const Look &look : kLooks) {
        start(look);
        DesktopShell *shell = visible<DesktopShell>();
        ASSERT_TRUE(shell);
        PageNavigator *navigator = PageNavigator::of(shell);
        ASSERT_TRUE(navigator);
        // The page is pushed once per look and then resized, unlike the form, which is opened for
        // each width. No settle() is needed here: the first resizeTo() keeps the width of 720 but
        // lets the transition run out.
        navigator->push(
            new StatisticsPage(m_root->providers().activities(), m_app.clock, m_app.clock.now().date()),
            RouteSettings{QStringLiteral("statistics"), m_app.clock.now().date()},
            RouteTransition::swipeBack);
        for (const int width : kWidths) {
            SCOPED_TRACE(nameOf(look, width));
            resizeTo(width);
            auto *statistics = visible<StatisticsPage>();
            ASSERT_TRUE(statistics);
            auto *scroll = statistics->findChild<QScrollArea *>();
            ASSERT_TRUE(scroll);
            scrollToEnd(scroll);
            QWidget *content = scroll->widget();
            // The end is the lowest bottom among the visible sections, not the bottom of the
            // content, which may include empty space below the last of them. Only direct children
            // are taken, since those are the sections themselves.
            double end = 0;
            for (QWidget *section : content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (section->isVisible()) end = std::max(end, inWindow(section, m_root.get()).bottom());
            expectClearOfTheBar(end, "the last section");
            if (HasFailure()) return;
        }
    }
}

} // namespace
