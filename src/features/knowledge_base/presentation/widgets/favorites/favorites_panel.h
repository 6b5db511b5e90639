#pragma once

#include "features/knowledge_base/domain/entities/knowledge_item.h"

#include <functional>

class QWidget;

struct FavoritesPanelCallbacks {
    // Runs after the panel has been asked to close.
    std::function<void(const KnowledgeItem &)> onOpen;
    std::function<void(const KnowledgeItem &)> onRemove;
};

// Opens the favourites over the window of `context`: a sheet on compact windows, a dialog
// otherwise. Escape, a click beside it (and, for the sheet, dragging it down) close it.
// Answers the panel's content widget.
QWidget *showFavoritesPanel(QWidget *context, QList<KnowledgeItem> items, FavoritesPanelCallbacks callbacks);
