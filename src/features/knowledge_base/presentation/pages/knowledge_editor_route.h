#pragma once

#include "features/knowledge_base/domain/entities/knowledge_item.h"

#include <optional>

class Clock;
class KnowledgeBloc;
class QWidget;

// Opens a page in the editor over the navigator that encloses `context`, with the fade-scale
// route named "knowledgeEditor" and the page's id as its argument; without a page, the editor
// of a new one (no argument). The editor gets what the application provides above `context`
// (its file dialogs among them); only a screen shown without it falls back to `knowledge` and
// `clock`, and without `clock` to the system clock.
void openKnowledgeEditor(QWidget *context, KnowledgeBloc &knowledge, const std::optional<KnowledgeItem> &item,
                         Clock *clock = nullptr);
