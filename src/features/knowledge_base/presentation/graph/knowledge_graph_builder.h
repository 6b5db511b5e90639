#pragma once

#include "features/knowledge_base/presentation/graph/graph_node.h"

// Builds the graph of `pages` (those hidden from it already left out). Pages already in
// `previous` keep their positions; new ones take the next places on a golden-angle spiral
// around the centre. Every node starts at rest.
KnowledgeGraph buildKnowledgeGraph(const QList<KnowledgeItem> &pages, const KnowledgeGraph &previous = {});
