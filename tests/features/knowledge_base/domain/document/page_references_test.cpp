/*
 * Checks that replacing page ids reaches every reference to those pages and changes nothing else.
 * One route works on a document in memory, where the tests list the named pages in a fixed order
 * before comparing; the other works on stored text, where they compare whole strings. Both use the
 * same id map, and "p9" is left out of it to stand for a page that must keep its id.
 */
#include "features/knowledge_base/domain/document/page_references.h"

#include "document_builders.h"
#include "features/knowledge_base/domain/canvas/block_node.h"
#include "features/knowledge_base/domain/canvas/canvas_scene.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/database_block.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"

#include <gtest/gtest.h>

using namespace doc_test;

namespace {

// The title and icon are fixed so that a test can see them survive a change of page id.
BlockPtr subPage(const QString &id, const QString &pageId) {
    return PageRefBlock::create(id, pageId, QStringLiteral("Title"), QStringLiteral("book"));
}

// Row ids are built from the block id and the page id, so "d1" with page "p1" has the row "d1-p1".
// That id still contains the old page id after a remap, which shows that rows are not renamed with
// their page.
BlockPtr database(const QString &id, const QStringList &rowPages) {
    QList<DbRow> rows;
    for (const QString &pageId : rowPages)
        rows.append(DbRow(id + u'-' + pageId, pageId, QStringLiteral("Row")));
    return DatabaseBlock::create(QStringLiteral("v"), {}, {}, {.id = id, .rows = rows});
}

// Every page a document names, in document order: sub-page lines and database rows, at every
// depth, canvas cards last.
QStringList pagesNamedIn(const BlockList &blocks) {
    QStringList named;
    for (const BlockPtr &block : blocks) {
        if (const auto *page = block->as<PageRefBlock>()) named.append(page->pageId());
        // A row without a page adds an empty string, so a lost reference shows up as a gap in the
        // list instead of shortening it.
        if (const auto *table = block->as<DatabaseBlock>())
            for (const DbRow &row : table->rows())
                named.append(row.pageId().value_or(QString()));
        for (const BlockList &children : childListsOf(block))
            named.append(pagesNamedIn(children));
    }
    return named;
}

// A document may have no canvas. A card holds a single block, which is wrapped in a list so that
// the same walk also finds references nested inside it.
QStringList pagesNamedIn(const DocumentPtr &document) {
    QStringList named = pagesNamedIn(document->blocks());
    if (document->canvas())
        for (const NodePtr &node : document->canvas()->nodes())
            if (const auto *card = node->as<BlockNode>())
                named.append(pagesNamedIn(BlockList{card->block()}));
    return named;
}

const QHash<QString, QString> kNewIds{{QStringLiteral("p1"), QStringLiteral("n1")},
                                      {QStringLiteral("p2"), QStringLiteral("n2")}};

// The tree puts references at top level, in a toggle, in a column and on a canvas card, so a remap
// that misses one kind of place leaves an old id in the list.
TEST(PageReferencesTest, EveryReferenceToARenamedPageNamesTheNewIdAtEveryDepth) {
    const BlockPtr untouched = toggle("t2", {para("x"), subPage("s9", "p9")});
    const DocumentPtr before = EditorDocument::create(
        {para("a"), subPage("s1", "p1"), database("d1", {"p2", "p9", "p1"}),
         toggle("t1", {subPage("s2", "p2")}), columns("c", {{para("y")}, {database("d2", {"p1"})}}),
         untouched},
        {.canvas = CanvasScene::create({BlockNode::create(subPage("s3", "p2"), {.width = 10})}, {})});
    const DocumentPtr after = PageReferences::remapped(before, kNewIds);
    // In order: "n1" from s1; "n2", "p9", "n1" from the rows of d1; "n2" from s2 in the toggle;
    // "n1" from d2 in the second column; "p9" from s9 in the untouched toggle; "n2" from the card.
    EXPECT_EQ(pagesNamedIn(after), (QStringList{"n1", "n2", "p9", "n1", "n2", "n1", "p9", "n2"}));
    EXPECT_EQ(shape(after), shape(before)) << "the same blocks in the same places";
    EXPECT_EQ(after->blocks()[0], before->blocks()[0]) << "a block naming none of them is shared";
    // This toggle does name a page, but one outside the map, so it is kept whole with its
    // children.
    EXPECT_EQ(after->blocks()[5], untouched);
    const auto *line = after->blocks()[1]->as<PageRefBlock>();
    EXPECT_EQ(line->cachedTitle(), "Title");
    EXPECT_EQ(line->cachedIconName(), "book");
    EXPECT_EQ(after->blocks()[2]->as<DatabaseBlock>()->rows()[2].id(), "d1-p1") << "rows keep their ids";
}

TEST(PageReferencesTest, ADocumentOrTextNamingNoneOfThePagesIsLeftAsItIs) {
    const DocumentPtr document = EditorDocument::create({para("a", "p1 in words"), subPage("s", "p9")});
    // With nothing to replace, the very same document comes back, even though a paragraph contains
    // "p1" as a word.
    EXPECT_EQ(PageReferences::remapped(document, kNewIds), document);
    const QString text = BlockSerializer::serialize(*document);
    EXPECT_EQ(PageReferences::remappedContent(text, kNewIds), text);
    EXPECT_EQ(PageReferences::remappedContent(QStringLiteral("p1 and p2 as plain text"), kNewIds),
              QStringLiteral("p1 and p2 as plain text"));
    const QString named =
        BlockSerializer::serialize(*EditorDocument::create({para("a"), subPage("s", "p1")}));
    // The quotes in the replacement keep it to whole string values, so the expected text differs
    // from the written one only in the page id.
    EXPECT_EQ(PageReferences::remappedContent(named, kNewIds), QString(named).replace("\"p1\"", "\"n1\""));
}

// Only the ids change: the text keeps its spacing and every block as it was written, and words
// that look like a reference inside a text are words.
TEST(PageReferencesTest, StoredContentChangesInTheIdsAlone) {
    // The input has uneven spacing, a title with an escaped look-alike reference, and a block type
    // named "later_kind". Parsing it and writing it again could lose any of these. The look-alike
    // must keep "p2", while the page id of the last block must still change to "n1".
    const QString stored = QStringLiteral(
        R"({"blocks": [ {"type": "page_ref", "id": "s", "pageId" : "p1", "cachedTitle": "say \"pageId\":\"p2\""},)"
        R"( {"type":"database","id":"d","columns":[],"rows":[{"id":"r","pageId":"p2"},{"id":"q","pageId":"p9"}]},)"
        R"( {"type":"later_kind","pageId":"p1"}]})");
    EXPECT_EQ(
        PageReferences::remappedContent(stored, kNewIds),
        QStringLiteral(
            R"({"blocks": [ {"type": "page_ref", "id": "s", "pageId" : "n1", "cachedTitle": "say \"pageId\":\"p2\""},)"
            R"( {"type":"database","id":"d","columns":[],"rows":[{"id":"r","pageId":"n2"},{"id":"q","pageId":"p9"}]},)"
            R"( {"type":"later_kind","pageId":"n1"}]})"));
}

} // namespace
