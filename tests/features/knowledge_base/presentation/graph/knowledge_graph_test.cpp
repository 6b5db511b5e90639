/*
 * Checks the graph from page list to settled layout. The builder turns pages into nodes and edges
 * and carries positions over from a previous graph, stepPhysics moves the nodes once, and
 * GraphCooling repeats such steps at a falling temperature until the run ends. Nodes are changed
 * in place, so a graph handed to the cooling holds the new layout afterwards. Expected values are
 * worked out by hand from the same constants, which means that tuning the physics requires
 * changing them here too.
 */
#include "features/knowledge_base/presentation/graph/force_directed_physics.h"
#include "features/knowledge_base/presentation/graph/graph_cooling.h"
#include "features/knowledge_base/presentation/graph/knowledge_graph_builder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The id argument overrides whatever the fields carry, and an empty title becomes "Page " plus the
// id, so tests name only the fields they care about.
KnowledgeItem aPage(const QString &id, KnowledgeItem::Fields fields = {.id = {}}) {
    fields.id = id;
    if (fields.title.isEmpty()) fields.title = "Page " + id;
    fields.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    return KnowledgeItem(fields);
}

// Expected place of a spiral slot. Slot 0 is the centre (2500, 2500), and slot 1 lies 8 units
// away, since the distance grows as 8 times the square root of the index.
QPointF spiral(int index) {
    const double angle = index * 2.399963229728653;
    return {2500 + 8 * std::sqrt(index) * std::cos(angle), 2500 + 8 * std::sqrt(index) * std::sin(angle)};
}

GraphNode nodeAt(const QString &id, QPointF position) {
    return GraphNode{.item = aPage(id), .label = id, .position = position};
}

double distance(const GraphNode &a, const GraphNode &b) {
    const QPointF d = a.position - b.position;
    return std::hypot(d.x(), d.y());
}

} // namespace

TEST(KnowledgeGraphBuilderTest, NodesKnowTheirParentsAndEdgesJoinOnlyListedPages) {
    const QList<KnowledgeItem> pages{
        aPage("root"),
        aPage("child", {.parentId = QString("root")}),
        aPage("orphan", {.parentId = QString("hidden")}),
        aPage("loose", {.parentId = QString()}),
        aPage("grandchild", {.parentId = QString("child")}),
    };
    const KnowledgeGraph graph = buildKnowledgeGraph(pages);
    ASSERT_EQ(graph.nodes.size(), 5);
    struct Expected {
        bool isParent;
        double radius;
        std::uint32_t color;
    };
    // root and child count as parents because listed pages name them. The page called hidden is
    // not listed, so orphan gets no edge and is treated like a loose page.
    const Expected expected[] = {
        {true, 14, 0xFF7C5CFF}, {true, 14, 0xFF7C5CFF}, {false, 9, 0xFF64D2FF},
        {false, 9, 0xFF64D2FF}, {false, 9, 0xFF64D2FF},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(graph.nodes[i].item.id().toStdString());
        EXPECT_EQ(graph.nodes[i].isParent, expected[i].isParent);
        EXPECT_EQ(graph.nodes[i].radius(), expected[i].radius);
        EXPECT_EQ(graph.nodes[i].color(), expected[i].color);
        EXPECT_EQ(graph.nodes[i].position, spiral(i));
        EXPECT_EQ(graph.nodes[i].velocity, QPointF());
    }
    EXPECT_EQ(graph.nodes[0].position, QPointF(2500, 2500));
    // An edge holds list indexes, parent first: root 0 to child 1, then child 1 to grandchild 4.
    EXPECT_EQ(graph.edges, (QList<GraphEdge>{{0, 1}, {1, 4}}));
}

TEST(KnowledgeGraphBuilderTest, RebuildKeepsPositionsByIdRestsEveryNodeAndPlacesOnlyNewPagesOnTheSpiral) {
    KnowledgeGraph previous = buildKnowledgeGraph({aPage("a"), aPage("b"), aPage("gone")});
    previous.nodes[0].position = QPointF(100, 200);
    previous.nodes[1].position = QPointF(300, 400);
    previous.nodes[1].velocity = QPointF(5, 5);

    // The list order differs from the previous graph, so matching nodes by index instead of by id
    // would put a and b in the wrong places.
    const KnowledgeGraph graph = buildKnowledgeGraph(
        {aPage("new1"), aPage("b", {.title = "Renamed"}), aPage("a"), aPage("new2")}, previous);
    ASSERT_EQ(graph.nodes.size(), 4);
    EXPECT_EQ(graph.nodes[0].position, spiral(0));
    EXPECT_EQ(graph.nodes[1].position, QPointF(300, 400));
    EXPECT_EQ(graph.nodes[1].velocity, QPointF());
    EXPECT_EQ(graph.nodes[1].label, "Renamed");
    EXPECT_EQ(graph.nodes[2].position, QPointF(100, 200));
    // new2 is at index 3 but takes slot 1, because kept pages do not use up spiral slots here.
    EXPECT_EQ(graph.nodes[3].position, spiral(1));
}

TEST(KnowledgeGraphBuilderTest, NewPageNeverLandsOnAKeptNode) {
    // A graph of one page sits at the centre, exactly where the next new page would go.
    const KnowledgeGraph one = buildKnowledgeGraph({aPage("a")});
    ASSERT_EQ(one.nodes[0].position, QPointF(2500, 2500));
    KnowledgeGraph two = buildKnowledgeGraph({aPage("a"), aPage("b")}, one);
    EXPECT_EQ(two.nodes[0].position, QPointF(2500, 2500));
    // The kept page occupies slot 0, so b moves on to slot 1, only 8 units away.
    EXPECT_EQ(two.nodes[1].position, spiral(1));

    // And they do come apart.
    GraphCooling cooling;
    while (cooling.tick(two)) {
    }
    EXPECT_GT(distance(two.nodes[0], two.nodes[1]), 50);
}

TEST(ForceDirectedPhysicsTest, OneStepSumsEveryForceBeforeMovingAndCapsTheMoveNotTheVelocity) {
    struct Case {
        const char *name;
        QPointF a;
        QPointF b;
        bool joined;
        double temperature;
        double expectedVelocityX; // of a; b mirrors it
        double expectedMoveX;
    };
    // Apart by 200 without an edge: repulsion 11000 / 200^2, centre pull 100 * 0.012, damping 0.84.
    const double free = (-0.275 + 1.2) * 0.84;
    // Apart by 300 on an edge: repulsion 11000 / 300^2, spring (300 - 125) * 0.038, centre pull 1.8.
    const double spring = (-11000.0 / 90000 + 6.65 + 1.8) * 0.84;
    // Worked out, free is 0.925 * 0.84 = 0.777 and spring is about 8.328 * 0.84 = 6.995. At
    // temperature 230 the move equals the velocity; at temperature 2 the node moves just 2 while
    // its velocity stays at 6.995.
    const Case cases[] = {
        {"repulsion and centre", {2400, 2500}, {2600, 2500}, false, 230, free, free},
        {"spring", {2350, 2500}, {2650, 2500}, true, 230, spring, spring},
        {"move capped by the temperature", {2350, 2500}, {2650, 2500}, true, 2, spring, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<GraphNode> nodes{nodeAt("a", c.a), nodeAt("b", c.b)};
        const QList<GraphEdge> edges = c.joined ? QList<GraphEdge>{{0, 1}} : QList<GraphEdge>{};
        // False means the layout is still moving; a step that leaves it at rest returns true, as
        // the lone node below shows.
        EXPECT_FALSE(stepPhysics(nodes, edges, c.temperature));
        EXPECT_NEAR(nodes[0].velocity.x(), c.expectedVelocityX, 1e-9);
        EXPECT_NEAR(nodes[1].velocity.x(), -c.expectedVelocityX, 1e-9);
        EXPECT_NEAR(nodes[0].position.x(), c.a.x() + c.expectedMoveX, 1e-9);
        EXPECT_NEAR(nodes[1].position.x(), c.b.x() - c.expectedMoveX, 1e-9);
        EXPECT_EQ(nodes[0].velocity.y(), 0);
    }
}

TEST(ForceDirectedPhysicsTest, NodesOnOnePointStayFiniteAndLoneNodesDoNotMove) {
    QList<GraphNode> together{nodeAt("a", {2000, 2000}), nodeAt("b", {2000, 2000})};
    stepPhysics(together, {{0, 1}}, 230);
    for (const GraphNode &node : together) {
        EXPECT_TRUE(std::isfinite(node.position.x()) && std::isfinite(node.position.y()));
        // Both nodes get the same 500 * 0.012 * 0.84 = 5.04, the centre pull alone. The pair
        // forces must add nothing along x at zero distance, where a plain division would give an
        // infinity or NaN.
        EXPECT_NEAR(node.velocity.x(), 500 * 0.012 * 0.84, 1e-9);
    }

    QList<GraphNode> lone{nodeAt("a", {10, 10})};
    // Even the centre pull is skipped for a single node, which is why it stays at (10, 10) far
    // from the centre.
    EXPECT_TRUE(stepPhysics(lone, {}, 230));
    EXPECT_EQ(lone[0].position, QPointF(10, 10));
}

TEST(GraphCoolingTest, RunCoolsEveryFrameAndEndsWhenStillOrCold) {
    KnowledgeGraph single = buildKnowledgeGraph({aPage("a")});
    GraphCooling quick;
    EXPECT_FALSE(quick.tick(single));
    EXPECT_TRUE(quick.isSettled());
    EXPECT_EQ(single.nodes[0].position, QPointF(2500, 2500));

    // However a graph behaves, the run is over once the temperature drops below 0.4.
    QList<KnowledgeItem> pages;
    // Every fourth page has no parent and the others hang on the page before them, which gives ten
    // chains of four.
    for (int i = 0; i < 40; ++i)
        pages.append(
            aPage(QString::number(i),
                  {.parentId = i % 4 ? std::optional<QString>(QString::number(i - 1)) : std::nullopt}));
    KnowledgeGraph graph = buildKnowledgeGraph(pages);
    GraphCooling cooling;
    // Starts at 1 to count the last tick, which returns false but still cools. The power in the
    // temperature check relies on this count.
    int frames = 1;
    while (cooling.tick(graph))
        ++frames;
    EXPECT_LE(frames, 277);
    EXPECT_NEAR(cooling.temperature(), 230 * std::pow(0.978, frames), 1e-9);
    EXPECT_FALSE(cooling.tick(graph));

    cooling.reheat();
    EXPECT_EQ(cooling.temperature(), 230);
    EXPECT_FALSE(cooling.isSettled());
    cooling.tick(graph);
    EXPECT_DOUBLE_EQ(cooling.temperature(), 230 * 0.978);
}
