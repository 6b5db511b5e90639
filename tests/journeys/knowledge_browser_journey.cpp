// The knowledge destination with 1,000 pages: the card grid under the wheel, and the graph.
#include "journey_app.h"
#include "journey_home.h"

#include "app/shell/main_page.h"
#include "features/knowledge_base/presentation/graph/knowledge_graph_view.h"
#include "features/knowledge_base/presentation/pages/knowledge_base_page.h"
#include "features/knowledge_base/presentation/widgets/desktop_knowledge_header.h"
#include "features/knowledge_base/presentation/widgets/header_pill_button.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card_grid.h"
#include "shared/widgets/navigation/desktop_bottom_nav_bar.h"
#include "shared/widgets/navigation/nav_bar_icon_button.h"
#include "shared/widgets/reorderable_grid_card.h"

#include <QScrollBar>

namespace {

// The name given to start is that of the scene test below, so the two have to be renamed together.
// This half sets up the data, and the scene does the clicking and scrolling.
TEST(Journeys, KnowledgeGridAndGraphWithAThousandPages) {
    JourneyHome home(JourneyHome::Data::large);
    // Checked before the start because the limits in the scene lean on it: more than 100 items, a
    // scroll range above 1,000 and more than 900 graph nodes.
    ASSERT_EQ(home.value(QStringLiteral("SELECT count(*) FROM knowledge_items")).toInt(), 1'000);
    EXPECT_TRUE(home.start(QStringLiteral("ScrollTheGridOverItsCardsThenOpenTheGraph")));
}

TEST_F(JourneyScene, ScrollTheGridOverItsCardsThenOpenTheGraph) {
    MainPage *page = continueAsGuest();
    ASSERT_TRUE(page);
    auto *nav = findVisible<DesktopBottomNavBar>(page);
    ASSERT_TRUE(nav);
    click(nav->button(1));
    KnowledgeCardGrid *grid = nullptr;
    // Items and cards are awaited separately: the grid can know its items before it has card
    // widgets, and the search below needs cards.
    ASSERT_TRUE(eventually([&] {
        grid = findVisible<KnowledgeCardGrid>(page);
        return grid && grid->items().size() > 100 && grid->liveCardCount() > 4;
    })) << "the grid did not fill with the pages";
    ASSERT_GT(grid->verticalScrollBar()->maximum(), 1000) << "1,000 pages make a long grid";

    // Over a card in the middle of the view, not over the header or a margin.
    ReorderableGridCard *card = nullptr;
    for (const KnowledgeItem &item : grid->items()) {
        ReorderableGridCard *candidate = grid->cardFor(item.id());
        // An item without a card widget gives null here, so it is skipped rather than taken as a
        // failure.
        if (!candidate || !candidate->isVisible()) continue;
        const QPoint centre = candidate->mapTo(grid->viewport(), candidate->rect().center());
        // In a viewport 600 px high, the card's centre has to lie between y 80 and y 519.
        if (grid->viewport()->rect().adjusted(0, 80, 0, -80).contains(centre)) {
            card = candidate;
            break;
        }
    }
    ASSERT_TRUE(card) << "no card in the middle of the view";
    const int before = grid->verticalScrollBar()->value();
    // A wheel step is 120 in Qt, and a negative one scrolls down, which raises the scroll bar's
    // value.
    for (int notch = 0; notch < 3; ++notch)
        wheel(card, QRectF(card->rect()).center(), -120);
    EXPECT_TRUE(eventually([&] { return grid->verticalScrollBar()->value() > before + 100; }))
        << "the wheel over a card moved the grid from " << before << " to "
        << grid->verticalScrollBar()->value() << "; under the pointer:"
        << describe(window().childAt(card->mapTo(&window(), card->rect().center())));

    // The header scrolls with the cards: back up to it, as a user would.
    for (int notch = 0; notch < 6 && grid->verticalScrollBar()->value() > 0; ++notch)
        wheel(grid->viewport(), QRectF(grid->viewport()->rect()).center(), 120);
    // The loop stops after six notches or at zero. This wait lets the last notch take effect
    // before the header is looked up and clicked.
    ASSERT_TRUE(eventually([&] { return grid->verticalScrollBar()->value() == 0; }))
        << "the wheel did not bring the grid back to its top";
    auto *header = findVisible<DesktopKnowledgeHeader>(page);
    ASSERT_TRUE(header);
    click(header->viewButton());
    KnowledgeGraphView *graph = nullptr;
    // A visible graph view is not enough: its nodes must be loaded and fitted to the view before
    // its pixels are measured.
    ASSERT_TRUE(eventually([&] {
        graph = findVisible<KnowledgeGraphView>(page);
        return graph && graph->isFitted() && graph->graph().nodes.size() > 900;
    })) << "the graph of the pages did not come up";
    EXPECT_GT(paintedShare(onScreen(graph)), 0.01) << "the graph paints nothing";
}

} // namespace
