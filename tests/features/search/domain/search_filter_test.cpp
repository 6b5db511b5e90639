/*
 * Runs the search filters over activities, knowledge pages and tags, and checks which items come
 * back and in what order. Small builders make the input: numbered activities, pages given their
 * search text directly, and pages whose text is drawn from stored JSON. The last kind passes
 * through the same two steps in order, first extracting the listed texts and then filtering on
 * them, so a failing case there may lie in either step. Results are mostly compared by id, which
 * checks order as well as membership.
 */
#include "features/search/domain/search_filter.h"

#include "features/knowledge_base/domain/document/content_preview.h"
#include "support/activity_builder.h"

#include <gtest/gtest.h>

namespace {

// Ids run from "0" to count - 1 in list order and each title contains "Task", so the query "task"
// matches every item and the ids of the hits show which ones a cap kept.
QList<Activity> numberedActivities(int count) {
    QList<Activity> activities;
    for (int i = 0; i < count; ++i)
        activities.append(anActivity().id(QString::number(i)).title(QString("Task %1").arg(i)));
    return activities;
}

// A page as lists hold it: no content, its text.
KnowledgeItem page(const QString &id, const QString &title, const QString &text) {
    // The search text is set by hand here, so tests using this helper exercise the filter alone,
    // without reading any page content.
    return KnowledgeItem({.id = id,
                          .title = title,
                          .searchText = text,
                          .createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0))});
}

// A page as the list reads it from its stored content.
KnowledgeItem listedPage(const QString &id, const QString &content) {
    // The UTF-8 bytes need a name of their own: the string_view below only points into them, and a
    // temporary would be gone before the view was read.
    const QByteArray bytes = content.toUtf8();
    auto texts = KnowledgeContentUtils::listedTextsOfStoredContent(
        std::string_view(bytes.constData(), size_t(bytes.size())));
    // The title is fixed to "Page", which none of the queries in the table of cases occurs in. A
    // hit therefore comes from the content and not from the title. A missing preview becomes an
    // empty string.
    return KnowledgeItem({.id = id,
                          .title = "Page",
                          .preview = texts.preview.value_or(QString()),
                          .searchText = std::move(texts.searchText),
                          .createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0))});
}

// The blocks are pasted in as they are, so the caller supplies valid JSON and puts the commas
// between several blocks itself.
QString pageOf(const QString &blocks) {
    return R"({"version":1,"blocks":[)" + blocks + "]}";
}

QString textBlock(const QString &text, const QString &blockType = "paragraph") {
    // Both values go through one arg call, which fills the places in a single pass, so a "%1"
    // inside the text would stay as typed. Nothing is escaped: a quote or backslash in the text
    // would break the JSON. The block type also ends up in the id, as in "t-heading1".
    return QString(R"({"type":"text","id":"t-%1","text":"%2","blockType":"%1"})").arg(blockType, text);
}

// Works for activities, pages and tags alike, since it needs only an id() on each item. The order
// of the list is kept, so comparing the result also checks the order.
QStringList ids(const auto &items) {
    QStringList result;
    for (const auto &item : items)
        result.append(item.id());
    return result;
}

} // namespace

TEST(SearchFilterTest, CapsAnEmptyQueryAt20AndHitsAt30InTheListsOrder) {
    // Fifty items exceed both limits, so each call has to cut its result: 20 for the empty query,
    // 30 for a query that all fifty match.
    const QList<Activity> activities = numberedActivities(50);
    EXPECT_EQ(SearchFilter::filterActivities(activities, "").size(), 20);
    const auto hits = SearchFilter::filterActivities(activities, "task");
    // This has to stop the test on a mismatch, because first() and last() below must not be called
    // on an empty list. The ids "0" and "29" then show that the cap keeps the start of the list.
    ASSERT_EQ(hits.size(), 30);
    EXPECT_EQ(hits.first().id(), "0");
    EXPECT_EQ(hits.last().id(), "29");
}

TEST(SearchFilterTest, MatchesCaseInsensitivelyWithTheQueryAsTyped) {
    // The title "Single" holds no space, which makes it the one item that the query of a single
    // space leaves out. The word "bakery" stands only in a description, so that case cannot pass
    // through a title.
    const QList<Activity> activities{
        anActivity().id("ru").title("Купить Хлеб"),
        anActivity().id("en").title("Buy BREAD").build().copyWith({.description = "at the bakery"}),
        anActivity().id("one").title("Single"),
    };
    struct Case {
        const char *name;
        QString query;
        QStringList expected;
    };
    // "bread " with its trailing space finds nothing because the title ends right after BREAD. If
    // the query were trimmed first, "en" would be found and the case would fail.
    const Case cases[] = {
        {"Latin capitals", "bread", {"en"}},
        {"Cyrillic capitals", "ХЛЕБ", {"ru"}},
        {"Cyrillic lower case", "купить", {"ru"}},
        {"description", "BAKERY", {"en"}},
        {"one space matches titles with a space", " ", {"ru", "en"}},
        {"not trimmed", "bread ", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(SearchFilter::filterActivities(activities, c.query)), c.expected);
    }
}

TEST(SearchFilterTest, PagesMatchTheirTitleOrTextAndTagsTheirName) {
    // One page has no title and can be found only by its text; the other has different words in
    // its title and its text. Each of the three queries thus reaches exactly one field of one
    // page.
    const QList<KnowledgeItem> pages{
        page("untitled", "", "Квартальный отчёт"),
        page("titled", "Notes", "plain words"),
    };
    EXPECT_EQ(ids(SearchFilter::filterKnowledge(pages, "ОТЧЁТ")), QStringList{"untitled"});
    EXPECT_EQ(ids(SearchFilter::filterKnowledge(pages, "notes")), QStringList{"titled"});
    EXPECT_EQ(ids(SearchFilter::filterKnowledge(pages, "WORDS")), QStringList{"titled"});

    const QList<Tag> tags{Tag({.id = "1", .name = "Работа"}), Tag({.id = "2", .name = "Home"})};
    EXPECT_EQ(ids(SearchFilter::filterTags(tags, "РАБ")), QStringList{"1"});
    // An empty query returns both tags in their order. The extra parentheses keep the commas of
    // the braced list from being read as separate macro arguments.
    EXPECT_EQ(ids(SearchFilter::filterTags(tags, "")), (QStringList{"1", "2"}));
}

// A word is found wherever the page shows it, at any depth, and never in what the page is stored as.
TEST(SearchFilterTest, PagesAreFoundByAWordAnywhereInTheirTextAndNowhereElse) {
    // The cells are stored as Base64 of a JSON object, so "Zebra" cannot be read in the raw page.
    // The page is found by that word only if the table is decoded first, while the marker around
    // it must not be searchable.
    const QString legacyTable =
        "[[tarnel_table:" +
        QString::fromLatin1(QByteArray(R"({"cells":[["Lion","Zebra"]],"columnWidths":[160.0]})").toBase64()) +
        "]]";
    // A block without the word "zebra". Put beside other blocks it shows that the hit comes from
    // them, and used alone it gives the misses something to read.
    const QString plain = textBlock("Striped animals");
    struct Case {
        const char *name;
        QString content;
        QString query;
        bool found;
    };
    // The misses use words that do occur in the stored JSON: keys, a block type, an id, a link
    // target, picture data. A plain search of the raw content would find them, so they guard
    // against matching on storage. The select cell is the subtle one: its option id contains
    // "zebra" but its label is "Grazing", and no hit is expected.
    const Case cases[] = {
        {"paragraph", pageOf(textBlock("A Zebra grazes")), "zebra", true},
        {"heading", pageOf(textBlock("Zebra", "heading2")), "zebra", true},
        {"bulleted item", pageOf(textBlock("Zebra", "bulletList")), "zebra", true},
        {"numbered item", pageOf(textBlock("Zebra", "numberedList")), "zebra", true},
        {"to-do item",
         pageOf(R"({"type":"text","id":"d","text":"Feed the zebra","blockType":"checkbox","checked":true})"),
         "zebra", true},
        {"quote", pageOf(textBlock("Zebra", "quote")), "zebra", true},
        {"callout", pageOf(R"({"type":"callout","id":"c","variant":"warning","text":"Zebra crossing"})"),
         "zebra", true},
        {"code", pageOf(R"({"type":"code","id":"k","code":"let zebra = 1;","language":"js"})"), "zebra",
         true},
        {"toggle title",
         pageOf(R"({"type":"toggle","id":"g","title":"Zebra facts","expanded":false,"children":[]})"),
         "zebra", true},
        {"toggle child",
         pageOf(R"({"type":"toggle","id":"g","title":"Facts","expanded":false,"children":[)" +
                textBlock("Zebra") + "]}"),
         "zebra", true},
        {"to-do item in a toggle",
         pageOf(R"({"type":"toggle","id":"g","title":"","expanded":true,"children":[)" +
                textBlock("Zebra", "checkbox") + "]}"),
         "zebra", true},
        {"column",
         pageOf(R"({"type":"column_container","id":"cc","columns":[{"id":"l","widthRatio":1.0,"blocks":[)" +
                plain + R"(]},{"id":"r","widthRatio":1.0,"blocks":[)" + textBlock("Zebra") + "]}]}"),
         "zebra", true},
        {"simple table cell",
         pageOf(R"({"type":"table","id":"tb","cells":[["Animal","Stripes"],["Zebra","yes"]],)"
                R"("columnWidths":[160.0,160.0],"hasHeaderRow":true,"hasHeaderColumn":false})"),
         "zebra", true},
        {"Cyrillic in a table cell",
         pageOf(
             R"({"type":"table","id":"tb","cells":[["ЗЕБРА"]],"columnWidths":[160.0],"hasHeaderRow":false,)"
             R"("hasHeaderColumn":false})"),
         "зебра", true},
        {"database name",
         pageOf(
             R"({"type":"database","id":"db","title":"Zebra herd","views":[{"id":"v","type":"table"}],)"
             R"("activeView":"v","columns":[{"id":"n","name":"Name","type":"text","width":240.0}],"rows":[]})"),
         "zebra", true},
        {"database row title",
         pageOf(R"({"type":"database","id":"db","title":"Herd","views":[{"id":"v","type":"table"}],)"
                R"("activeView":"v","columns":[{"id":"n","name":"Name","type":"text","width":240.0}],)"
                R"("rows":[{"id":"r","pageId":"p7","cachedTitle":"Zebra 7"}]})"),
         "zebra", true},
        {"database text cell",
         pageOf(R"({"type":"database","id":"db","title":"Herd","views":[{"id":"v","type":"table"}],)"
                R"("activeView":"v","columns":[{"id":"n","name":"Name","type":"text","width":240.0},)"
                R"({"id":"k","name":"Kind","type":"text","width":180.0}],)"
                R"("rows":[{"id":"r","pageId":"p7","cachedTitle":"Seven","values":{"k":"Plains zebra"}}]})"),
         "zebra", true},
        {"database number cell as the table shows it",
         pageOf(R"({"type":"database","id":"db","title":"Herd","views":[{"id":"v","type":"table"}],)"
                R"("activeView":"v","columns":[{"id":"n","name":"Name","type":"text","width":240.0},)"
                R"({"id":"w","name":"Weight","type":"number","width":180.0}],)"
                R"("rows":[{"id":"r","cachedTitle":"Seven","values":{"w":352.50}}]})"),
         "352.5", true},
        {"a database select cell's option id",
         pageOf(R"({"type":"database","id":"db","title":"Herd","views":[{"id":"v","type":"table"}],)"
                R"("activeView":"v","columns":[{"id":"n","name":"Name","type":"text","width":240.0},)"
                R"({"id":"s","name":"Stage","type":"select","width":180.0,"options":[)"
                R"({"id":"zebra-opt","label":"Grazing","colorIndex":0}]}],)"
                R"("rows":[{"id":"r","cachedTitle":"Seven","values":{"s":"zebra-opt"}}]})"),
         "zebra", false},
        {"sub-page link",
         pageOf(R"({"type":"page_ref","id":"pr","pageId":"p9","cachedTitle":"Zebra notes"})"), "zebra", true},
        {"nested two levels",
         pageOf(R"({"type":"column_container","id":"cc","columns":[{"id":"l","widthRatio":1.0,"blocks":[)"
                R"({"type":"toggle","id":"g","title":"Facts","expanded":true,"children":[)" +
                textBlock("Zebra") + "]}]}]}"),
         "zebra", true},
        {"canvas card",
         R"({"version":1,"mode":"canvas","blocks":[)" + plain +
             R"(],"canvas":{"zoom":1.0,"offset":[0.0,0.0],"nodes":[{"id":"n","x":0.0,"y":0.0,)"
             R"("w":320.0,"h":120.0,"z":0,"kind":"block","block":)" +
             textBlock("Zebra") + R"(}],"edges":[]}})",
         "zebra", true},
        {"legacy text page", "Notes\n\nA Zebra grazes", "zebra", true},
        {"legacy table cell", "Animals\n" + legacyTable, "zebra", true},
        {"a key", pageOf(plain), "type", false},
        {"a key's text", pageOf(plain), "text", false},
        {"a kind of block", pageOf(textBlock("Striped animals", "heading1")), "heading", false},
        {"an id", pageOf(R"({"type":"text","id":"7f3c2e91-5b1a","text":"Striped animals"})"), "7f3c2e91",
         false},
        {"a link's target",
         pageOf(R"({"type":"text","id":"t","text":"Striped animals","blockType":"paragraph","marks":[)"
                R"({"start":0,"end":7,"type":"link","href":"https://zoo.example/zebra"}]})"),
         "zoo.example", false},
        {"a picture's data",
         pageOf(plain + R"(,{"type":"image","id":"i","data":"iVBORw0KGgoAAAANSUhEUgAAAAEAAAAB"})"),
         "SUhEUgAA", false},
        {"a legacy table's marker", "Animals\n" + legacyTable, "tarnel_table", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A list of one page turns the count into a yes or no. On a failure the extracted text is
        // printed, which tells whether the word was lost while reading the content or missed by
        // the filter.
        const QList<KnowledgeItem> pages{listedPage("p", c.content)};
        EXPECT_EQ(SearchFilter::filterKnowledge(pages, c.query).size(), c.found ? 1 : 0)
            << pages.first().searchText().toStdString();
    }
}
