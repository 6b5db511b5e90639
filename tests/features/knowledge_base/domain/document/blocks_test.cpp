/*
 * Pins down what block types do when they are created, copied and edited: their ids, their
 * defaults and which fields a copy keeps. create() makes a block, and copyWith() returns another
 * with the given fields replaced while the source stays unchanged. Tables are checked further for
 * which storage a copy shares, and databases for their presets and how the active view is found.
 */
#include "features/knowledge_base/domain/document/callout_block.h"
#include "features/knowledge_base/domain/document/database_block.h"
#include "features/knowledge_base/domain/document/editor_document.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "features/knowledge_base/domain/document/table_block.h"
#include "features/knowledge_base/domain/document/text_block.h"

#include "features/knowledge_base/domain/canvas/canvas_scene.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(BlocksTest, NewBlocksGetDistinctVersionFourIds) {
    const auto a = TextBlock::create(u"x"_qs);
    const auto b = TextBlock::create(u"x"_qs);
    EXPECT_NE(a->id(), b->id());
    // The 4 that starts the third group is the UUID version, and 8, 9, a or b at the start of the
    // fourth is the variant.
    static const QRegularExpression v4(
        u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_qs);
    EXPECT_TRUE(v4.match(a->id()).hasMatch()) << a->id().toStdString();
    EXPECT_EQ(a->type(), TextBlockType::paragraph);
    EXPECT_FALSE(a->checked());
    EXPECT_TRUE(a->marks().isEmpty());
    EXPECT_EQ(a->copyWith({.text = u"y"_qs})->id(), a->id());
}

TEST(BlocksTest, TableColumnCountAndCopies) {
    EXPECT_EQ(TableBlock::create({}, {})->columnCount(), 0);
    // The second row has one cell, and the count is still 3: rows need not be equally long.
    EXPECT_EQ(TableBlock::create({{u"a"_qs, u"b"_qs, u"c"_qs}, {u"d"_qs}}, {})->columnCount(), 3);
    const auto table = TableBlock::empty();
    EXPECT_EQ(table->columnWidths(), (QList<double>{160.0, 160.0}));
    const auto written =
        TableBlock::create({{u"a"_qs, u"b"_qs}, {u"c"_qs, u"d"_qs}}, {160.0, 90.0}, u"t"_qs, true);
    const auto copy = written->copy();
    EXPECT_EQ(copy->id(), written->id());
    EXPECT_TRUE(copy->hasHeaderRow());
    EXPECT_EQ(copy->cells(), written->cells());
    // A copy's lists are its own, to be changed in place; the cell texts are shared.
    for (int r = 0; r < 2; ++r) {
        // QList and QString share their data until one side is written to, so comparing
        // constData() addresses tells a real copy from a shared one. constData() itself never
        // detaches, so the check does not cause what it looks for.
        EXPECT_NE(copy->cells()[r].constData(), written->cells()[r].constData()) << "row " << r;
        EXPECT_EQ(copy->cells()[r][0].constData(), written->cells()[r][0].constData()) << "row " << r;
    }
    EXPECT_NE(copy->columnWidths().constData(), written->columnWidths().constData());
}

TEST(BlocksTest, CopiesKeepWhatTheyAreNotGiven) {
    const auto ref = PageRefBlock::create(u"r"_qs, u"page"_qs, u"Old"_qs, u"star"_qs);
    // The title alone is given; the icon and page id have to come from the source, not from
    // defaults.
    const auto renamed = ref->copyWith(u"New"_qs);
    EXPECT_EQ(renamed->cachedIconName(), u"star"_qs);
    EXPECT_EQ(renamed->pageId(), u"page"_qs);

    const auto doc = EditorDocument::create({TextBlock::create(QString())},
                                            {.version = 3, .canvas = CanvasScene::create({}, {}, 2.0)});
    const auto copy = doc->copyWith({.showTitle = false});
    EXPECT_EQ(copy->canvas(), doc->canvas());
    EXPECT_EQ(copy->version(), 3);
    EXPECT_FALSE(copy->showTitle());
}

TEST(DatabaseBlockTest, ViewsAreNeverEmptyAndTheActiveViewFallsBack) {
    // The list of views is empty and the id names none. One table view is made, the unknown id is
    // kept as given, and activeView() falls back to the first view.
    const auto block = DatabaseBlock::create(u"missing"_qs, {DbColumn(u"Name"_qs)}, {});
    ASSERT_EQ(block->views().size(), 1);
    EXPECT_EQ(block->views()[0].type(), DbViewType::table);
    EXPECT_EQ(block->activeViewId(), u"missing"_qs);
    EXPECT_EQ(block->activeView().id(), block->views()[0].id());
    // An empty list given on purpose is filled in the same way, so activeView() has something to
    // return after a copy too.
    EXPECT_EQ(block->copyWith({.views = QList<DbView>()})->views().size(), 1);
}

TEST(DatabaseBlockTest, Presets) {
    const auto board =
        DatabaseBlock::empty(u"Name"_qs, {.view = DbViewType::board,
                                          .statusColumnName = u"Status"_qs,
                                          .boardOptionLabels = {u"To do"_qs, u"In progress"_qs, u"Done"_qs}});
    ASSERT_EQ(board->columns().size(), 2);
    EXPECT_EQ(board->columns()[0].width(), 240.0);
    EXPECT_EQ(board->activeView().type(), DbViewType::board);
    const auto status = board->firstSelectColumn();
    ASSERT_TRUE(status);
    ASSERT_EQ(status->options().size(), 3);
    // Options take their colour from their place in the label list: 0, 1, 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(status->options()[i].colorIndex(), i);
    EXPECT_FALSE(board->firstDateColumn());

    const auto timeline =
        DatabaseBlock::empty(u"Name"_qs, {.view = DbViewType::timeline, .dateColumnName = u"Date"_qs});
    ASSERT_TRUE(timeline->firstDateColumn());
    EXPECT_EQ(timeline->firstDateColumn()->width(), 180.0);
}

TEST(DatabaseBlockTest, WithValueRemovesOnlyNoneAndEmptyLists) {
    const DbRow row(u"r"_qs, std::nullopt, QString(), Json{{"c", "x"}});
    EXPECT_FALSE(row.withValue(u"c"_qs, Json::array()).values().contains("c"));
    EXPECT_FALSE(row.withValue(u"c"_qs, std::nullopt).values().contains("c"));
    // Values such as 0 and false count as filled in; treating them as absent would lose a cell the
    // user set.
    for (const Json &kept : {Json(0), Json(false), Json("")})
        EXPECT_EQ(row.withValue(u"c"_qs, kept).values()["c"], kept);
    EXPECT_EQ(row.values()["c"], "x"); // the row itself is unchanged
}

TEST(DatabaseBlockTest, OptionByIdWithoutAnIdIsNone) {
    const DbColumn column(u"S"_qs,
                          {.type = DbPropertyType::select, .options = {DbOption(u"a"_qs, QString(""))}});
    // Having no id is kept apart from having one: nullopt matches no option, whatever ids the
    // options carry.
    EXPECT_FALSE(column.optionById(std::nullopt));
    EXPECT_TRUE(column.optionById(QString("")));
}

} // namespace
