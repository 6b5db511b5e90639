#pragma once

#include "features/knowledge_base/presentation/graph/graph_node.h"

// One step of the layout: repulsion between every two nodes, springs along the edges and a
// pull to the centre are summed before any node moves; each move is capped at `temperature`.
// Answers whether every node stayed (practically) still.
bool stepPhysics(QList<GraphNode> &nodes, const QList<GraphEdge> &edges, double temperature);
