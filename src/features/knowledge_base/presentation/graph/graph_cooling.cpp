/*
 * Drives the physics one step per tick under a shrinking temperature; once settled, ticks do
 * nothing until reheat().
 */
#include "features/knowledge_base/presentation/graph/graph_cooling.h"

#include "features/knowledge_base/presentation/graph/force_directed_physics.h"

namespace {
constexpr double kCooling = 0.978;
constexpr double kColdest = 0.4;
} // namespace

void GraphCooling::reheat() {
    m_temperature = kStartTemperature;
    m_settled = false;
}

bool GraphCooling::tick(KnowledgeGraph &graph) {
    if (m_settled) return false;
    const bool still = stepPhysics(graph.nodes, graph.edges, m_temperature);
    // Cooling follows the step, so the first tick after a reheat may move a node by the full 230
    // units.
    m_temperature *= kCooling;
    if (still || m_temperature < kColdest) m_settled = true;
    return !m_settled;
}
