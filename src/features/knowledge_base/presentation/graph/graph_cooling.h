#pragma once

#include "features/knowledge_base/presentation/graph/graph_node.h"

// The layout runs hot and cools with every step, one step per frame whatever the time between
// frames, until it settles or is too cold to move anything visibly (at most 277 steps).
class GraphCooling {
public:
    static constexpr double kStartTemperature = 230;

    // A new page list starts the run again.
    void reheat();
    // One frame: answers whether further frames are wanted.
    bool tick(KnowledgeGraph &graph);

    double temperature() const { return m_temperature; }
    bool isSettled() const { return m_settled; }

private:
    double m_temperature = kStartTemperature;
    bool m_settled = false;
};
