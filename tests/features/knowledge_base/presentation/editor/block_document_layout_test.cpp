#include "features/knowledge_base/presentation/editor/block_document_layout.h"

#include "features/knowledge_base/domain/document/divider_block.h"
#include "features/knowledge_base/domain/document/text_block.h"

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
