/*
 * Advances the graph layout by one step. Repulsion, springs and the centre pull add to the
 * velocities left over from the step before; damping and the temperature cap then turn these into
 * moves. Positions change only in the last loop, so every force is computed from the same layout.
 */
#include "features/knowledge_base/presentation/graph/force_directed_physics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinSquaredDistance = 34.0 * 34.0;
constexpr double kRepulsion = 11000;
constexpr double kSpringLength = 125;
constexpr double kSpringStiffness = 0.038;
constexpr double kCentrePull = 0.012;
constexpr double kDamping = 0.84;
constexpr double kStillSpeed = 0.5;

double lengthOf(QPointF v) {
    return std::hypot(v.x(), v.y());
}

} // namespace

bool stepPhysics(QList<GraphNode> &nodes, const QList<GraphEdge> &edges, double temperature) {
    if (nodes.size() < 2) return true;
    GraphNode *node = nodes.data();
    const qsizetype count = nodes.size();

    for (qsizetype a = 0; a < count; ++a) {
        for (qsizetype b = a + 1; b < count; ++b) {
            const QPointF d = node[a].position - node[b].position;
            // Closer than 34 units the divisor stops shrinking, so the push fades with d instead
            // of growing without bound: about 9.5 at 34 units, 4.8 at 17.
            const double q = std::max(QPointF::dotProduct(d, d), kMinSquaredDistance);
            const QPointF push = d * (kRepulsion / q / std::sqrt(q));
            node[a].velocity += push;
            node[b].velocity -= push;
        }
    }
    for (const GraphEdge &edge : edges) {
        GraphNode &source = node[edge.source];
        GraphNode &target = node[edge.target];
        const QPointF d = target.position - source.position;
        // The lower bound avoids a division by zero when both ends share a point.
        const double length = std::clamp(lengthOf(d), 1.0, 10000.0);
        // Positive beyond 125 units and negative below: at 225 each end gains 100 * 0.038 = 3.8
        // towards the other.
        const QPointF pull = d * ((length - kSpringLength) * kSpringStiffness / length);
        source.velocity += pull;
        target.velocity -= pull;
    }
    for (qsizetype i = 0; i < count; ++i)
        node[i].velocity += (KnowledgeGraph::kCentre - node[i].position) * kCentrePull;

    bool settled = true;
    for (qsizetype i = 0; i < count; ++i) {
        node[i].velocity *= kDamping;
        const double speed = lengthOf(node[i].velocity);
        // Only the move is capped; the velocity carries over uncapped into the next step.
        const QPointF move =
            speed > temperature ? node[i].velocity * (temperature / speed) : node[i].velocity;
        node[i].position += move;
        if (std::min(speed, temperature) > kStillSpeed) settled = false;
    }
    return settled;
}
