#pragma once

#include "features/knowledge_base/domain/entities/knowledge_item.h"

#include <optional>

class QWidget;

// Opens a page in the editor over the navigator that encloses `context`, with the fade-scale
// route named "knowledgeEditor" and the page's id as its argument; without a page, the editor
// of a new one (no argument). The editor itself is built elsewhere; this is the one place that
// makes it.
void openKnowledgeEditor(QWidget *context, const std::optional<KnowledgeItem> &item);
