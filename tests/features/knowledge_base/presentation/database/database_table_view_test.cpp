#include "features/knowledge_base/presentation/database/database_table_view.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/database/db_block_fixture.h"
#include "journeys/journey_text_recorder.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"
#include "support/task_runner.h"

#include <gtest/gtest.h>

// "Add property" after the last column reads whole in both languages and at both scales, however
// wide the block is: a table narrower than the block leaves it room, a wider one scrolls to it.
TEST(DatabaseTableViewTest, TheAddPropertyButtonReadsWholeInEveryLanguageScaleAndWidth) {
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
            for (const int width : {400, 640, 1200}) {
                SCOPED_TRACE(testing::Message()
                             << language.name << " at " << scale << ", " << width << " px");
                UiScope window;
                window.setAttribute(Qt::WA_DontShowOnScreen);
                window.setScale(scale);
                window.resize(width, 400);
                auto *table =
                    new DatabaseTableView(clock, language.texts, DatabaseTableView::Callbacks{}, &window);
                table->setBlock(block);
                table->setGeometry(0, 0, width, table->heightForWidth(width));
                window.show();
                test_support::processPendingEvents();
                table->setScrollX(table->layoutCache().totalWidth);
                const QRectF add = table->addPropertyRect();
                EXPECT_LE(add.right(), table->width() + 0.5) << "the end of the table is out of reach";

                const auto texts = TextRecorder::record(&window, table);
                ASSERT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const TextRecorder::Text &text) {
                    return text.text.startsWith(language.texts.addPropertyHeader.left(4));
                })) << "no label painted";
                EXPECT_TRUE(TextRecorder::elided(texts).isEmpty())
                    << "shortened:" << TextRecorder::describe(TextRecorder::elided(texts));
                EXPECT_TRUE(TextRecorder::cut(texts, false).isEmpty())
                    << "cut:" << TextRecorder::describe(TextRecorder::cut(texts, false));
            }
        }
    }
    AnimationClock::set(nullptr);
}
