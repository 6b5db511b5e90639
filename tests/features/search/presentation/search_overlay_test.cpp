/*
 * Opens the search overlay over a TagsRig, drives it with key and mouse events, and checks the
 * hits it lists, the callbacks it makes and the widgets it repaints. SearchHarness opens the
 * overlay in its constructor, holds a guarded pointer to the content and turns callbacks into
 * strings in a log, so order and target are compared together. The tests aim their clicks at
 * rectangles asked from the input and the results view. Work that is deferred, such as closing, a
 * language change or a late list, is let through with rig.pass() or rig.settle() before its effect
 * is read.
 */
#include "features/search/presentation/search_overlay.h"

#include "features/search/presentation/widgets/search_content.h"
#include "features/search/presentation/widgets/search_input.h"
#include "features/tags/presentation/tags_rig.h"
#include "journeys/journey_text_recorder.h"
#include "support/hang_guard.h"
#include "support/paint_recorder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace test_support;

namespace {

// Gives 42 activities: "bread" and "milk" first, then t0 to t39. The clicks on rows 0 and 1 in
// later tests count on the two named ones leading the list.
QList<Activity> manyActivities() {
    QList<Activity> list{taggedActivity("bread", "Купить хлеб", {}, "В пекарне"),
                         taggedActivity("milk", "Купить молоко", {})};
    // 40 titles share the word "Task", enough to go beyond the cap of 30 on a query's hits.
    for (int i = 0; i < 40; ++i)
        list << taggedActivity(QString("t%1").arg(i), QString("Task %1").arg(i), {});
    return list;
}

// The callbacks capture `this`, so the harness must stay where it was built and be alive whenever
// the search reports a hit.
struct SearchHarness {
    // `root`: the page the search is opened over, in a window painted as a user's is.
    SearchHarness(TagsRig &rig, int width, SearchContext context, QWidget *root = nullptr) : rig(rig) {
        // Read before the next line fills in a default root; afterwards the pointer is non-null in
        // both cases and the distinction would be lost.
        const bool onScreen = root != nullptr;
        if (!root) root = new QWidget;
        rig.show(root, width, 700, onScreen);
        // The cast is unchecked: the tests need SearchContent's own interface, so what show()
        // returns must really be one.
        content = static_cast<SearchContent *>(SearchOverlay::show(
            root, {rig.activities.bloc, rig.knowledge.knowledge, rig.tags()},
            [this](const Activity &activity) { log << "locate " + activity.id(); },
            {.onActivity = [this](const Activity &activity) { log << "activity " + activity.id(); },
             .onKnowledge = [this](const KnowledgeItem &item) { log << "page " + item.id(); },
             .onTag = [this](const Tag &tag) { log << "tag " + tag.id(); }},
            context));
        // Runs before the constructor returns, because tests read the focus and the first hits
        // straight away.
        rig.pass();
    }
    QLineEdit *field() const { return content->input()->lineEdit(); }
    // Typed key by key, Cyrillic included, as a keyboard delivers text.
    void type(const QString &text) {
        // The character travels in the event's text while the key code stays unknown, so letters
        // without a Qt key of their own work the same way. sendEvent is synchronous: the field has
        // handled one character before the next is sent.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field(), &release);
        }
    }
    // Ids in row order. A hit is a variant of activity, page or tag, and the generic lambda
    // compiles as long as each alternative has an id().
    QStringList hitIds() const {
        QStringList ids;
        for (const SearchResultRow &row : content->results()->rows())
            std::visit([&](const auto &hit) { ids << hit.id(); }, row.hit);
        return ids;
    }

    // Held by reference, so a test declares its rig before the harness and destroys it after.
    TagsRig &rig;
    // Turns null once the content is deleted. After a hit or Escape has closed the search, read
    // the log or the rig's overlays instead of going through this pointer.
    QPointer<SearchContent> content;
    QStringList log;
};

} // namespace

TEST(SearchOverlayTest, FiltersOnEveryKeystrokeWithTheCapsAndTheClearButton) {
    TagsRig rig({}, manyActivities());
    SearchHarness search(rig, 900, SearchContext::activities);
    ASSERT_TRUE(search.content);
    EXPECT_EQ(search.field()->window()->focusWidget(), search.field())
        << "the field takes the keyboard after the first frame";
    // With an empty field the 42 activities are cut to 20; the query below matches 40 titles and
    // is cut to 30, so the two caps differ.
    EXPECT_EQ(search.hitIds().size(), 20);
    search.type("task");
    EXPECT_EQ(search.hitIds().size(), 30);
    search.field()->clear();
    // Upper case against the stored "хлеб" shows that case is ignored for Cyrillic as well as for
    // Latin text.
    search.type(QString::fromUtf8("ХЛЕБ"));
    EXPECT_EQ(search.hitIds(), QStringList{"bread"});
    // The first typed key replaces the selection. Without it the query would become "ХЛЕБпекарн"
    // and match nothing.
    search.field()->selectAll();
    search.type(QString::fromUtf8("пекарн"));
    EXPECT_EQ(search.hitIds(), QStringList{"bread"}) << "the description matches";

    SearchInput *input = search.content->input();
    // The clear button is reached as a rectangle of the input, so the click goes to the input
    // itself at that spot.
    QTest::mouseClick(input, Qt::LeftButton, {}, input->clearButtonRect().center().toPoint());
    EXPECT_TRUE(search.field()->text().isEmpty());
    EXPECT_EQ(search.hitIds().size(), 20);
}

TEST(SearchOverlayTest, ArrowsAndEnterOpenTheHighlightedHitAfterTheSearchCloses) {
    struct Case {
        const char *name;
        int width;
        QString expected;
    };
    // In the dialog the activity opens; in the sheet it is shown in place.
    const Case cases[] = {{"dialog", 900, "activity milk"}, {"sheet", 400, "locate milk"}};
    // A new rig and search for each width, since the hit closes the search and the log must start
    // empty.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TagsRig rig({}, manyActivities());
        SearchHarness search(rig, c.width, SearchContext::activities);
        search.type(QString::fromUtf8("купить"));
        ASSERT_EQ(search.hitIds(), (QStringList{"bread", "milk"}));
        // Two rows need fewer than three presses, so the last one has nowhere to go and the
        // highlight has to stay at index 1.
        QTest::keyClick(search.field(), Qt::Key_Down);
        QTest::keyClick(search.field(), Qt::Key_Down);
        QTest::keyClick(search.field(), Qt::Key_Down);
        EXPECT_EQ(search.content->results()->highlighted(), 1) << "the highlight stops at the last row";
        // From row 1, Up goes to 0 and Down returns to 1. If the surplus press above had been
        // counted, Up would not leave the last row and Enter might still look right, so both
        // directions are used.
        QTest::keyClick(search.field(), Qt::Key_Up);
        QTest::keyClick(search.field(), Qt::Key_Down);
        QTest::keyClick(search.field(), Qt::Key_Return);
        rig.pass();
        EXPECT_EQ(search.log, QStringList{c.expected});
        EXPECT_TRUE(rig.overlays().isEmpty());
    }
}

TEST(SearchOverlayTest, ASheetRowLocatesAndItsOpenButtonOpens) {
    TagsRig rig({}, manyActivities());
    SearchHarness search(rig, 400, SearchContext::activities);
    SearchResultsView *results = search.content->results();
    // Nothing is typed, so row 1 is the second activity, "milk". The same row pressed elsewhere
    // would locate it instead.
    QTest::mouseClick(results, Qt::LeftButton, {}, results->openButtonRect(1).center().toPoint());
    rig.pass();
    EXPECT_EQ(search.log, QStringList{"activity milk"});
}

TEST(SearchOverlayTest, EachContextListsItsOwnKindAndSaysWhenNothingIsThere) {
    TagsRig rig({knowledgeTag("w", QString::fromUtf8("Работа"))}, {},
                {knowledgePage("p", {.id = {}, .title = "x"})});
    {
        // The searches share one rig, so each gets a scope and a log of its own, and the first has
        // to be closed before the second checks for remaining overlays.
        SearchHarness tags(rig, 900, SearchContext::tags);
        tags.type(QString::fromUtf8("РАБ"));
        EXPECT_EQ(tags.hitIds(), QStringList{"w"});
        QTest::keyClick(tags.field(), Qt::Key_Return);
        rig.pass();
        EXPECT_EQ(tags.log, QStringList{"tag w"});
    }
    {
        SearchHarness pages(rig, 900, SearchContext::knowledge);
        pages.type("zzz");
        EXPECT_TRUE(pages.hitIds().isEmpty());
        // Escape with no hits must close the search without reporting anything, hence both the
        // empty overlays and the empty log.
        QTest::keyClick(pages.field(), Qt::Key_Escape);
        rig.pass();
        EXPECT_TRUE(rig.overlays().isEmpty());
        EXPECT_TRUE(pages.log.isEmpty());
    }
    // Activities still loading list nothing.
    TagsRig loading({}, manyActivities(), {}, false);
    SearchHarness activities(loading, 900, SearchContext::activities);
    EXPECT_TRUE(activities.hitIds().isEmpty());
}

// A search open while the window's language changes speaks the new one: its hint, its notices and
// "Untitled".
TEST(SearchOverlayTest, TheSearchTakesANewLanguageInPlace) {
    // The page has no title, which makes its row show the translated placeholder checked at the
    // end.
    TagsRig rig({}, {}, {KnowledgeItem({.id = "p", .createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0))})});
    SearchHarness pages(rig, 900, SearchContext::knowledge);
    rig.scope->setLocale(QLocale(QLocale::English));
    rig.settle();
    EXPECT_EQ(pages.content->input()->hint(), u"Search knowledge base..."_qs);
    // Typed before the switch to Russian, so the later check shows that the field keeps its text
    // while the hint around it changes.
    pages.type("zz");
    rig.scope->setLocale(QLocale(QLocale::Russian));
    rig.settle();
    EXPECT_EQ(pages.content->input()->hint(), u"Поиск в базе знаний..."_qs);
    EXPECT_EQ(pages.field()->text(), u"zz"_qs) << "what was typed stays";
    // "zz" hides the untitled page; an empty query lists it again, and its title can be read in
    // the new language.
    pages.field()->clear();
    rig.settle();
    ASSERT_EQ(pages.content->results()->rows().size(), 1);
    EXPECT_EQ(pages.content->results()->rows()[0].title, u"Без названия"_qs);
}

// What the search says is the catalogue's wording in the language it speaks: for each thing it
// searches, the hint, the notice with nothing to list, and for a query without hits its notice
// and the line below it.
TEST(SearchOverlayTest, ItsHintAndNoticesAreTheCataloguesInEachLanguage) {
    using Entry = QString (AppLocalizations::*)() const;
    // The entries are pointers to member functions, so one table serves both languages: the
    // catalogue is chosen in the loop and the entry is called on it.
    struct Case {
        SearchContext context;
        Entry hint;
        Entry emptyList;
        Entry noHits;
    };
    const Case kCases[] = {
        {SearchContext::activities, &AppLocalizations::searchActivitiesHint,
         &AppLocalizations::searchNoActivities, &AppLocalizations::searchNothingInActivities},
        {SearchContext::knowledge, &AppLocalizations::searchKnowledgeHint, &AppLocalizations::searchNoEntries,
         &AppLocalizations::searchNothingInKnowledge},
        {SearchContext::tags, &AppLocalizations::searchTagsHint, &AppLocalizations::searchNoTags,
         &AppLocalizations::searchNoTagsFound},
    };
    for (const QLocale &locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::Russian, QLocale::Russia)}) {
        const auto l10n = lookupAppLocalizations(locale.name());
        for (const Case &c : kCases) {
            SCOPED_TRACE(locale.name().toStdString() + " " + std::to_string(int(c.context)));
            // An empty rig, since the empty-list notice appears while there is nothing to list.
            TagsRig rig({});
            SearchHarness search(rig, 900, c.context);
            rig.scope->setLocale(locale);
            rig.settle();
            // Paints the content anew at each call and collects the texts drawn, so it has to be
            // called again after the query changes.
            const auto painted = [&] {
                QStringList texts;
                for (const TextRecorder::Text &text : TextRecorder::record(rig.scope.get(), search.content))
                    texts << text.text;
                return texts;
            };
            // The outer parentheses are required: a call binds tighter than `.*`, so the member
            // must be picked before it is called.
            EXPECT_EQ(search.content->input()->hint(), ((*l10n).*c.hint)());
            EXPECT_TRUE(painted().contains(((*l10n).*c.emptyList)()));
            search.type("zz");
            rig.settle();
            const QStringList withQuery = painted();
            EXPECT_TRUE(withQuery.contains(((*l10n).*c.noHits)()));
            EXPECT_TRUE(withQuery.contains(l10n->searchTryAnotherQuery()));
        }
    }
}

// With many activities the list is still loading when the user opens the search and types; the
// hits must come when it arrives, without typing again.
TEST(SearchOverlayTest, HitsFollowTheListThatArrivesAfterTheQuery) {
    // The last argument, false, holds the activities back until start() is called below.
    TagsRig rig({}, manyActivities(), {}, false);
    SearchHarness search(rig, 900, SearchContext::activities);
    search.type(QString::fromUtf8("хлеб"));
    rig.pass();
    EXPECT_TRUE(search.hitIds().isEmpty());
    // The list arrives here with "хлеб" already in the field, and no key follows. The hit can come
    // only from filtering again on the new list.
    rig.activities.start();
    rig.pass();
    EXPECT_EQ(search.hitIds(), QStringList{"bread"});
}

TEST(SearchOverlayTest, AHitClosesTheSearchBeforeItsHandlerRuns) {
    TagsRig rig({}, manyActivities());
    QStringList log;
    // Built without the overlay, so `close` merely writes to the log and the content stays up for
    // three clicks in a row.
    auto *content = new SearchContent(
        {rig.activities.bloc, rig.knowledge.knowledge, rig.tags()},
        {.context = SearchContext::activities,
         .isSheet = true,
         .onLocateActivity = [&](const Activity &activity) { log << "locate " + activity.id(); },
         .handlers = {.onActivity = [&](const Activity &activity) { log << "open " + activity.id(); }},
         .close = [&] { log << "close"; }});
    rig.show(content, 400);
    SearchResultsView *results = content->results();
    // In sheet mode the row itself locates, as its locate button does, while the open button
    // opens. Each click must leave "close" ahead of its action in the log.
    QTest::mouseClick(results, Qt::LeftButton, {}, results->rowRect(0).center());
    QTest::mouseClick(results, Qt::LeftButton, {}, results->locateButtonRect(1).center().toPoint());
    QTest::mouseClick(results, Qt::LeftButton, {}, results->openButtonRect(1).center().toPoint());
    EXPECT_EQ(log, (QStringList{"close", "locate bread", "close", "locate milk", "close", "open milk"}));
}

// A page found by a word deep inside it shows its text, every block's, on its row's second line.
TEST(SearchOverlayTest, APageHitShowsItsTextOnOneLine) {
    // "zebra" sits in a child of a collapsed toggle, after a line break written as a JSON escape.
    // The expected line joins texts and toggle title with spaces and turns the break into one too.
    const QString notes = R"({"version":1,"blocks":[{"type":"text","id":"a","text":"Trip plan"},)"
                          R"({"type":"toggle","id":"t","title":"Animals","expanded":false,"children":[)"
                          R"({"type":"text","id":"b","text":"A zebra\nand a lion"}]}]})";
    TagsRig rig({}, {},
                {knowledgePage("notes", {.id = {}, .title = "Notes", .content = notes}),
                 knowledgePage("bare", {.id = {}, .title = "Zebra", .content = ""})});
    SearchHarness search(rig, 900, SearchContext::knowledge);
    search.type("ZEBRA");
    QStringList secondLines;
    for (const SearchResultRow &row : search.content->results()->rows())
        secondLines << std::get<KnowledgeItem>(row.hit).id() + ": " + row.subtitle;
    // Sorted so that the check does not depend on which page ranks first. "bare" matches by its
    // title and has no content, so its second line is empty.
    secondLines.sort();
    EXPECT_EQ(secondLines, (QStringList{"bare: ", "notes: Trip plan Animals A zebra and a lion"}));
}

// The dialog floats over the page; whatever a key repaints in it without painting the dialog's
// fill itself has the page beneath painted again too, and a page of a thousand cards costs a key
// more than its filter does. Only the field's caret and text, drawn on layers of their own over
// the input, let the page show through.
TEST(SearchOverlayTest, AKeyRepaintsTheListAloneNotThePageBeneath) {
    // `typed` is entered before recording begins and `key` after it, so the paints counted belong
    // to `key` alone.
    struct Case {
        const char *name;
        QString typed;
        QString key;
        int hits;
    };
    // All 40 titles hold an "n", capped to 30. "note 1" fits "Note 1" and "Note 10" to "Note 19",
    // which makes 11. "note 1zz" fits none.
    const Case kCases[] = {
        {"the first key, more hits than the list shows", "", "n", 30},
        {"fewer, still more than it shows", "note", " 1", 11},
        {"still no hit", "note 1z", "z", 0},
    };
    QList<KnowledgeItem> pages;
    for (int i = 0; i < 40; ++i)
        pages << knowledgePage(QString::number(i), {.id = {}, .title = QString("Note %1").arg(i)});
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        TagsRig rig({}, {}, pages);
        auto *root = new QWidget;
        auto *page = new QWidget;
        page->setAutoFillBackground(true);
        (new QVBoxLayout(root))->addWidget(page);
        // Passing a root makes the rig show the window on screen, and the wait below lets it be
        // exposed before paints are counted.
        SearchHarness search(rig, 1000, SearchContext::knowledge, root);
        ASSERT_TRUE(search.content);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.scope.get(), test_support::kHangGuardMs));
        search.type(c.typed);
        // Lets the repaints caused by opening and by the earlier text finish, so the recorders
        // created next do not pick them up.
        rig.settle();
        PaintRecorder beneath(page);
        PaintRecorder list(search.content->results());
        search.type(c.key);
        rig.settle();
        ASSERT_EQ(search.hitIds().size(), c.hits);
        EXPECT_FALSE(list.paints.isEmpty()) << "the hits are painted";
        const SearchInput *input = search.content->input();
        // The input is not a child of the page, so its corner goes through global coordinates to
        // be comparable with the page's painted region.
        const QPoint inputAt = page->mapFromGlobal(input->mapToGlobal(QPoint(0, 0)));
        // Paints under the input are allowed for the caret and text; whatever remains after taking
        // that rectangle away counts as a repaint of the page.
        const QRegion elsewhere = beneath.painted() - QRect(inputAt, input->size());
        EXPECT_TRUE(elsewhere.isEmpty())
            << "the page beneath is painted again at " << elsewhere.boundingRect().x() << ","
            << elsewhere.boundingRect().y() << " " << elsewhere.boundingRect().width() << "x"
            << elsewhere.boundingRect().height();
    }
}
