#include "features/knowledge_base/presentation/editor/block_document_layout.h"

#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/divider_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"

#include <QFont>

#include <gtest/gtest.h>

#include <thread>

namespace {

BlockList mixedTextBlocks() {
    const QString paragraph =
        QStringLiteral("A paragraph long enough to wrap over several lines of the column. ").repeated(12);
    return {
        TextBlock::create(QStringLiteral("Plain")),
        TextBlock::create(QStringLiteral("Heading"), {.type = TextBlockType::heading1}),
        DividerBlock::create(),
        TextBlock::create(paragraph, {.marks = {{0, 40, TextMarkType::bold, std::nullopt}}}),
        TextBlock::create(paragraph, {.type = TextBlockType::checkbox, .checked = true}),
        TextBlock::create(paragraph, {.type = TextBlockType::quote}),
        TextBlock::create(QString()),
    };
}

} // namespace

// Rows of text far from the screen are measured on a worker: their heights must be the ones the
// layout gives when it lays them out itself, or the page would jump when they come into view.
TEST(BlockDocumentLayoutTest, TextRowsMeasuredApartTakeTheHeightsTheLayoutGives) {
    const BlockDocumentLayout::Metrics metrics{.scale = 1.25, .width = 420, .font = QFont()};
    const DocumentPtr document = EditorDocument::create(mixedTextBlocks());
    BlockDocumentLayout apart, here;
    for (BlockDocumentLayout *layout : {&apart, &here}) {
        layout->setMetrics(metrics);
        layout->setDocument(document);
    }
    const auto rows = apart.textRowsToMeasure(100);
    ASSERT_EQ(rows.size(), 6u) << "the divider is measured where the views are";
    std::vector<double> heights;
    std::thread worker([&] { heights = BlockDocumentLayout::measureTextRows(metrics, rows); });
    worker.join();
    ASSERT_TRUE(apart.takeHeights(metrics, rows, heights));
    EXPECT_EQ(apart.measuredCount(), 6);
    EXPECT_TRUE(apart.textRowsToMeasure(100).empty());
    for (const auto &row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_DOUBLE_EQ(apart.rowTop(row.index + 1) - apart.rowTop(row.index), here.row(row.index).height);
    }
}

// Heights that arrive late are for the metrics and blocks they were asked for: a row that holds
// another block now, and any row after the metrics changed, keep their own.
TEST(BlockDocumentLayoutTest, LateHeightsOfReplacedBlocksOrOtherMetricsAreLeftOut) {
    const BlockDocumentLayout::Metrics metrics{.scale = 1.0, .width = 420, .font = QFont()};
    BlockList blocks = mixedTextBlocks();
    BlockDocumentLayout layout;
    layout.setMetrics(metrics);
    layout.setDocument(EditorDocument::create(blocks));
    const auto rows = layout.textRowsToMeasure(100);
    const auto heights = BlockDocumentLayout::measureTextRows(metrics, rows);

    BlockDocumentLayout::Metrics wider = metrics;
    wider.width = 600;
    BlockDocumentLayout resized;
    resized.setMetrics(wider);
    resized.setDocument(EditorDocument::create(blocks));
    EXPECT_FALSE(resized.takeHeights(metrics, rows, heights));
    EXPECT_EQ(resized.measuredCount(), 0);

    blocks[3] = TextBlock::create(QStringLiteral("Edited meanwhile"));
    layout.setDocument(EditorDocument::create(blocks));
    ASSERT_TRUE(layout.takeHeights(metrics, rows, heights));
    const auto left = layout.textRowsToMeasure(100);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().index, 3);
    EXPECT_EQ(left.front().block, blocks[3]);
}

// Every top-level block and every child of an open toggle has 3 px of room above and below it and
// a 7 px strip after it for the drop line of the gap there (a toggle's first child one above it
// too); blocks of a column have 4 px around them; a toggle inside a column takes no room at all.
TEST(BlockDocumentLayoutTest, RowsHaveRoomAroundThemAndAStripForEveryGap) {
    const double s = 1.25;
    const BlockDocumentLayout::Metrics metrics{.scale = s, .width = 500, .font = QFont()};
    const auto text = [](const char *id) { return TextBlock::create(QString::fromLatin1(id), {.id = id}); };
    const DocumentPtr document = EditorDocument::create({
        text("p1"),
        text("p2"),
        ToggleBlock::create({text("c1"), text("c2")}, true, u"t"_qs, u"Toggle"_qs),
        ColumnContainerBlock::create(
            u"cols"_qs,
            {LayoutColumn(std::nullopt, {text("a"), ToggleBlock::create({text("hidden")}, true), text("b")}),
             LayoutColumn(std::nullopt, {text("x")})}),
        ToggleBlock::create({}, true, u"empty"_qs, u"Empty"_qs),
    });
    BlockDocumentLayout layout;
    layout.setMetrics(metrics);
    layout.setDocument(document);
    // Texts in document coordinates.
    const auto textRect = [&](int row, const QString &id) {
        for (const auto &box : layout.row(row).texts)
            if (box.blockId == id) return box.rect.translated(0, layout.rowTop(row));
        ADD_FAILURE() << id.toStdString();
        return QRectF();
    };
    const auto nestedRect = [&](int row, const QString &id) {
        for (const auto &box : layout.row(row).nested)
            if (box.block->id() == id) return box.rect.translated(0, layout.rowTop(row));
        ADD_FAILURE() << id.toStdString();
        return QRectF();
    };
    EXPECT_DOUBLE_EQ(textRect(0, u"p1"_qs).top(), 3 * s);
    EXPECT_DOUBLE_EQ(textRect(1, u"p2"_qs).top() - textRect(0, u"p1"_qs).bottom(), (3 + 7 + 3) * s);
    EXPECT_DOUBLE_EQ(layout.rowBoxBottom(0), textRect(0, u"p1"_qs).bottom() + 3 * s);

    // The toggle: its header, the strip of its first gap, then each child and a strip after it.
    double header = 0;
    for (const auto &decoration : layout.row(2).decorations)
        if (decoration.kind == BlockDecoration::Kind::toggleArrow)
            header = decoration.rect.bottom() + layout.rowTop(2);
    EXPECT_DOUBLE_EQ(nestedRect(2, u"c1"_qs).top() - header, (3 + 7) * s);
    EXPECT_DOUBLE_EQ(textRect(2, u"c1"_qs).top() - nestedRect(2, u"c1"_qs).top(), 3 * s);
    EXPECT_DOUBLE_EQ(nestedRect(2, u"c2"_qs).top() - nestedRect(2, u"c1"_qs).bottom(), 7 * s);
    EXPECT_DOUBLE_EQ(layout.rowTop(3) - nestedRect(2, u"c2"_qs).bottom(), (7 + 7) * s);

    // The column: 4 px around each block, the toggle in it nowhere.
    EXPECT_DOUBLE_EQ(textRect(3, u"b"_qs).top() - textRect(3, u"a"_qs).bottom(), (4 + 4) * s);
    for (const auto &box : layout.row(3).texts)
        EXPECT_NE(box.blockId, u"hidden"_qs);
    EXPECT_DOUBLE_EQ(textRect(3, u"a"_qs).top() - layout.rowTop(3), (3 + 4) * s);

    // An open toggle without children: its line 2 px under the header's room.
    double emptyHeader = 0, body = 0;
    for (const auto &decoration : layout.row(4).decorations) {
        if (decoration.kind == BlockDecoration::Kind::toggleArrow) emptyHeader = decoration.rect.bottom();
        if (decoration.kind == BlockDecoration::Kind::emptyToggle) body = decoration.rect.top();
    }
    EXPECT_DOUBLE_EQ(body - emptyHeader, (3 + 2) * s);
}
