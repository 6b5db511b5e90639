/*
 * Checks the path arithmetic and tree edits that move blocks about in a document. A BlockPath is
 * an index in the root list followed by steps of child list and index; the BlockTree edits take a
 * document and such paths and return a document, leaving the source as it was. Small trees come
 * from the doc_test builders, and results are mostly compared through shape(), which writes a tree
 * as text such as "a t[b c d] x[e][f]". Move targets name positions as they are before anything is
 * removed.
 */
#include "features/knowledge_base/domain/document/block_tree.h"

#include "features/knowledge_base/domain/document/document_builders.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace doc_test;

namespace {

// a, t[b c d], x[[e] [f]]
DocumentPtr nested() {
    return document({para(u"a"_qs), toggle(u"t"_qs, {para(u"b"_qs), para(u"c"_qs), para(u"d"_qs)}),
                     columns(u"x"_qs, {{para(u"e"_qs)}, {para(u"f"_qs)}})});
}

TEST(BlockPathTest, ComparesAndHashesByValue) {
    // Root index 2, then child list 0 at index 1, then child list 1 at index 3; the last number is
    // the leaf index.
    const BlockPath a(2, {{0, 1}, {1, 3}});
    const BlockPath b(2, {{0, 1}, {1, 3}});
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, BlockPath(2, {{0, 1}, {0, 3}}));
    std::unordered_set<BlockPath> set{a};
    EXPECT_TRUE(set.contains(b));
    EXPECT_EQ(a.toString(), u"BlockPath(2, [BlockStep(0, 1), BlockStep(1, 3)])"_qs);
    EXPECT_EQ(a.leafIndex(), 3);
    EXPECT_EQ(a.withLeafIndex(5), BlockPath(2, {{0, 1}, {1, 5}}));
    EXPECT_EQ(BlockPath(4).withLeafIndex(1), BlockPath(1));
}

TEST(BlockPathTest, SharesParentList) {
    EXPECT_TRUE(BlockPath(0).sharesParentList(BlockPath(5)));
    EXPECT_FALSE(BlockPath(2, {{0, 1}}).sharesParentList(BlockPath(2, {{1, 1}})));
    EXPECT_TRUE(BlockPath(2, {{1, 0}}).sharesParentList(BlockPath(2, {{1, 4}})));
    EXPECT_FALSE(BlockPath(2, {{0, 1}}).sharesParentList(BlockPath(3, {{0, 1}})));
    EXPECT_FALSE(BlockPath(2).sharesParentList(BlockPath(2, {{0, 0}})));
}

TEST(BlockTreeTest, BlockAtFollowsPathsAndGivesNoneOffTheTree) {
    const auto doc = nested();
    EXPECT_EQ(BlockTree::blockAt(*doc, BlockPath(1, {{0, 2}}))->id(), u"d"_qs);
    EXPECT_EQ(BlockTree::blockAt(*doc, BlockPath(2, {{1, 0}}))->id(), u"f"_qs);
    EXPECT_EQ(BlockTree::blockAt(*doc, BlockPath(-1)), nullptr);
    EXPECT_EQ(BlockTree::blockAt(*doc, BlockPath(3)), nullptr);
    EXPECT_EQ(BlockTree::blockAt(*doc, BlockPath(0, {{0, 0}})), nullptr); // into a text block
    EXPECT_EQ(BlockTree::blockAt(*doc, BlockPath(1, {{1, 0}})), nullptr); // a toggle has one list
    EXPECT_EQ(BlockTree::blockAt(*doc, BlockPath(1, {{0, 3}})), nullptr);
}

TEST(BlockTreeTest, EditsAlongPathsShareWhatTheyDoNotTouch) {
    const auto doc = nested();
    // Index 3 is one past b, c, d. An insert takes it as appending, though blockAt finds nothing
    // there.
    const auto inserted = BlockTree::insertAt(doc, BlockPath(1, {{0, 3}}), para(u"n"_qs));
    EXPECT_EQ(shape(inserted), u"a t[b c d n] x[e][f]"_qs);
    EXPECT_EQ(shape(doc), u"a t[b c d] x[e][f]"_qs);
    // Blocks off the edited path are the same objects in both documents, so an edit does not copy
    // the whole tree.
    EXPECT_EQ(inserted->blocks()[0], doc->blocks()[0]);
    EXPECT_EQ(inserted->blocks()[2], doc->blocks()[2]);

    EXPECT_EQ(shape(BlockTree::insertAt(doc, BlockPath(3), para(u"n"_qs))), u"a t[b c d] x[e][f] n"_qs);
    EXPECT_EQ(shape(BlockTree::removeAt(doc, BlockPath(2, {{0, 0}}))), u"a t[b c d] x[][f]"_qs);
    EXPECT_EQ(shape(BlockTree::replaceAt(doc, BlockPath(1, {{0, 1}}), para(u"r"_qs))),
              u"a t[b r d] x[e][f]"_qs);
}

TEST(BlockTreeTest, MoveAdjustsTheTargetForTheRemoval) {
    const auto flat = document({para(u"a"_qs), para(u"b"_qs), para(u"c"_qs), para(u"d"_qs)});
    // Position 3 is the gap before d. Taking a out shifts that gap to 2 in b c d, so a lands there
    // and not after d.
    EXPECT_EQ(shape(BlockTree::move(flat, BlockPath(0), BlockPath(3))), u"b c a d"_qs);
    EXPECT_EQ(shape(BlockTree::move(flat, BlockPath(3), BlockPath(0))), u"d a b c"_qs);

    const auto doc = document(
        {para(u"a"_qs), para(u"b"_qs), toggle(u"t"_qs, {para(u"x"_qs), para(u"y"_qs), para(u"z"_qs)})});
    EXPECT_EQ(shape(BlockTree::move(doc, BlockPath(2, {{0, 0}}), BlockPath(2, {{0, 2}}))),
              u"a b t[y x z]"_qs);
    EXPECT_EQ(shape(BlockTree::move(doc, BlockPath(2, {{0, 0}}), BlockPath(2))), u"a b x t[y z]"_qs);
    EXPECT_EQ(BlockTree::move(doc, BlockPath(7), BlockPath(0)), doc);
}

TEST(BlockTreeTest, MoveManyKeepsOrderAndLandsWhereTheTargetPointed) {
    const auto doc = document({para(u"a"_qs), para(u"b"_qs), para(u"c"_qs), para(u"d"_qs), para(u"e"_qs)});
    // The indices come unordered, yet b goes before e as in the document. Of the two, b alone
    // stands before position 3, so the target drops to 2 in a c d.
    EXPECT_EQ(shape(BlockTree::moveManyToZone(doc, {4, 1}, BlockPath(3))), u"a c b e d"_qs);
    EXPECT_EQ(BlockTree::moveManyToZone(doc, {}, BlockPath(3)), doc);
    const auto withToggle = document({para(u"a"_qs), para(u"b"_qs), toggle(u"t"_qs, {para(u"x"_qs)})});
    // Both blocks stand before the toggle, so the root index of the target falls from 2 to 0 while
    // the step into the toggle stays.
    EXPECT_EQ(shape(BlockTree::moveManyToZone(withToggle, {0, 1}, BlockPath(2, {{0, 1}}))), u"t[x a b]"_qs);
}

TEST(BlockTreeTest, CreateColumns) {
    const auto doc = document(
        {para(u"a"_qs), columns(u"x"_qs, {{para(u"e"_qs)}, {para(u"f"_qs)}}), para(u"b"_qs), para(u"s"_qs)});
    // Dropping on a container adds a column to it and keeps its id; false puts the new column
    // last, true first.
    const auto into = BlockTree::createColumns(doc, BlockPath(3), BlockPath(1), false);
    ASSERT_EQ(into->blocks().size(), 3);
    EXPECT_EQ(into->blocks()[1]->id(), u"x"_qs);
    EXPECT_TRUE(shape(into).startsWith(u"a x[e][f][s] b"_qs));

    const auto before = BlockTree::createColumns(doc, BlockPath(0), BlockPath(1), true);
    EXPECT_TRUE(shape(before).startsWith(u"x[a][e][f] b s"_qs));

    // b is no container, so a new one takes its place, with s on the left because the flag is
    // true.
    const auto pair = BlockTree::createColumns(doc, BlockPath(3), BlockPath(2), true);
    ASSERT_EQ(pair->blocks().size(), 3);
    const auto *container = pair->blocks()[2]->as<ColumnContainerBlock>();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(shape(container->columns()[0].blocks()), u"s"_qs);
    EXPECT_EQ(shape(container->columns()[1].blocks()), u"b"_qs);
    EXPECT_EQ(container->columns()[0].widthRatio(), 1.0);
}

TEST(BlockTreeTest, PathOfSearchesDepthFirst) {
    const auto doc = nested();
    EXPECT_EQ(BlockTree::pathOf(*doc, u"c"_qs), BlockPath(1, {{0, 1}}));
    EXPECT_EQ(BlockTree::pathOf(*doc, u"f"_qs), BlockPath(2, {{1, 0}}));
    EXPECT_EQ(BlockTree::pathOf(*doc, u"t"_qs), BlockPath(1));
    EXPECT_EQ(BlockTree::pathOf(*doc, u"nope"_qs), std::nullopt);
}

TEST(BlockTreeTest, NormalizeRemovesEmptyColumnsAtEveryDepth) {
    // x has one filled column and gives way to its content a; y has none and goes. w must go
    // before z is judged, since that is what empties z's first column. z still has two columns and
    // stays.
    const auto doc = document(
        {columns(u"x"_qs, {{}, {para(u"a"_qs)}}), columns(u"y"_qs, {{}, {}}),
         toggle(u"t"_qs,
                {columns(u"z"_qs, {{columns(u"w"_qs, {{}, {}})}, {para(u"b"_qs)}, {para(u"c"_qs)}})})});
    EXPECT_EQ(shape(BlockTree::normalize(doc)), u"a t[z[b][c]]"_qs);
}

TEST(BlockTreeDeathTest, InvalidPathAssertsInDebugAndIsANoOpOtherwise) {
    // This style runs the death check in a freshly started test program rather than a bare fork,
    // which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto doc = nested();
#ifdef QT_NO_DEBUG
    EXPECT_EQ(BlockTree::removeAt(doc, BlockPath(9)), doc);
    EXPECT_EQ(BlockTree::insertAt(doc, BlockPath(0, {{0, 0}}), para(u"n"_qs)), doc);
#else
    EXPECT_DEATH(BlockTree::removeAt(doc, BlockPath(9)), "");
#endif
}

} // namespace

TEST(BlockTreeTest, AMoveIntoAMovedBlockLeavesTheDocumentAsItIs) {
    const auto doc = nested();
    EXPECT_EQ(BlockTree::move(doc, BlockPath(2), BlockPath(2, {{1, 0}})), doc);
    EXPECT_EQ(BlockTree::move(doc, BlockPath(1), BlockPath(1, {{0, 3}})), doc);
    // Block 2 would have to land inside itself, so the whole move is refused and block 0 stays
    // too.
    EXPECT_EQ(BlockTree::moveManyToZone(doc, {0, 2}, BlockPath(2, {{0, 1}})), doc);
    EXPECT_EQ(BlockTree::moveManyToZone(doc, {0, 1}, BlockPath(1, {{0, 0}})), doc);

    EXPECT_TRUE(BlockPath(2, {{1, 0}}).isWithin(BlockPath(2)));
    EXPECT_TRUE(BlockPath(1, {{0, 2}, {1, 0}}).isWithin(BlockPath(1, {{0, 2}})));
    EXPECT_FALSE(BlockPath(1, {{0, 2}, {1, 0}}).isWithin(BlockPath(1, {{0, 1}})));
    // A block is not within itself; the path has to go at least one step deeper.
    EXPECT_FALSE(BlockPath(1, {{0, 2}}).isWithin(BlockPath(1, {{0, 2}})));
    EXPECT_FALSE(BlockPath(3, {{0, 0}}).isWithin(BlockPath(2)));
}
