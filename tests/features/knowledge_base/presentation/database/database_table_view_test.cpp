/*
 * Lays out and paints a table view for one fixed block and checks its header twice: by the
 * rectangles the view reports and by the texts it really draws. The loops cover two languages, two
 * scales, five widths and two scroll positions, 40 combinations in all. For each width a new
 * window is made, and the view gets its block, then its size, and is shown before anything is
 * measured. All of them share one manual clock, which is also set as the global animation clock
 * for the length of the test.
 */
#include "features/knowledge_base/presentation/database/database_table_view.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/database/db_block_fixture.h"
#include "journeys/journey_text_recorder.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

// The column header at every block width, both languages and both scales: the column cells and
// "Add property" after the last one lie side by side, each label reads whole (the columns are wide
// enough for their names), and a table wider than the block scrolls to a whole "Add property"
// rather than leaving it cut at the block's edge.
TEST(DatabaseTableViewTest, TheColumnHeaderReadsWholeInEveryLanguageScaleAndWidth) {
    ManualClock clock;
    AnimationClock::set(&clock);
    const DatabaseBlockPtr block =
        db_test::block({db_test::row("A")}, {DbColumn("Name", {.id = "title", .width = 240}),
                                             DbColumn("Notes", {.id = "n", .width = 200})});
    struct Language {
        const char *name;
        DatabaseTexts texts;
    };
    const Language languages[] = {{"en", DatabaseTexts::english()}, {"ru", DatabaseTexts::russian()}};
    for (const Language &language : languages) {
        for (const double scale : {1.0, 1.2}) {
            for (const int width : {400, 560, 720, 1024, 1600}) {
                SCOPED_TRACE(testing::Message()
                             << language.name << " at " << scale << ", " << width << " px");
                // A new window each time, so no scale or scroll position carries over. The table
                // is its child and is deleted with it.
                UiScope window;
                window.setAttribute(Qt::WA_DontShowOnScreen);
                window.setScale(scale);
                window.resize(width, 400);
                auto *table =
                    new DatabaseTableView(clock, language.texts, DatabaseTableView::Callbacks{}, &window);
                table->setBlock(block);
                // The height is asked for after setBlock(), since it depends on the rows and
                // columns.
                table->setGeometry(0, 0, width, table->heightForWidth(width));
                window.show();
                test_support::processPendingEvents();

                for (const bool toTheEnd : {false, true}) {
                    SCOPED_TRACE(toTheEnd ? "scrolled to the end" : "at the start");
                    // The total width is further than the view can usefully scroll. The bounds
                    // below hold only if the view stops at its last offset: going the full way
                    // would push "Add property" out on the left.
                    table->setScrollX(toTheEnd ? table->layoutCache().totalWidth : 0);
                    QList<QRectF> controls;
                    for (int column = 0; column < block->columns().size(); ++column)
                        controls.append(table->headerRectOf(column));
                    const QRectF add = table->addPropertyRect();
                    controls.append(add);
                    // Each cell is compared with its left neighbour, with half a pixel allowed for
                    // rounding.
                    for (int i = 1; i < controls.size(); ++i)
                        EXPECT_GE(controls[i].left() + 0.5, controls[i - 1].right())
                            << "header cells overlap";
                    // At the start a wide table may rightly have "Add property" beyond the edge:
                    // the columns ask for 240 + 200 = 440, more than a block of 400. So its place
                    // is checked only when the table fits or is scrolled to the end.
                    const bool fits = table->layoutCache().totalWidth <= table->width();
                    if (toTheEnd || fits) {
                        EXPECT_GE(add.left(), -0.5);
                        EXPECT_LE(add.right(), table->width() + 0.5)
                            << "the end of the table is out of reach";
                    }

                    const auto texts = TextRecorder::record(&window, table);
                    if (toTheEnd || fits) {
                        // Without this, a recording with no texts would pass both checks below.
                        // Four letters are enough to find the label, so a shortened one is still
                        // found here and is then reported as shortened.
                        ASSERT_TRUE(std::any_of(texts.begin(), texts.end(),
                                                [&](const TextRecorder::Text &text) {
                                                    return text.text.startsWith(
                                                        language.texts.addPropertyHeader.left(4));
                                                }))
                            << "no label painted";
                    }
                    EXPECT_TRUE(TextRecorder::elided(texts).isEmpty())
                        << "shortened:" << TextRecorder::describe(TextRecorder::elided(texts));
                    EXPECT_TRUE(TextRecorder::cut(texts, false).isEmpty())
                        << "cut:" << TextRecorder::describe(TextRecorder::cut(texts, false));
                }
            }
        }
    }
    // The manual clock is local to this test, so the global pointer must be cleared before it goes
    // out of scope.
    AnimationClock::set(nullptr);
}
