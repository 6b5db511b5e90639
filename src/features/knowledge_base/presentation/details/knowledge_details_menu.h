#pragma once

#include "features/knowledge_base/presentation/details/knowledge_details_texts.h"
#include "shared/utils/app_icon.h"

#include <QPoint>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class KnowledgeEditorCubit;
class QWidget;
class TagsBloc;
class FadeScaleDialog;

// The pickers the details open; tests answer them directly. Empty members fall back to the
// kit's icon picker and tag picker.
struct KnowledgeDetailsPickers {
    const TagsBloc *tags = nullptr;
    std::function<void(QWidget *context, std::optional<AppIcon> current,
                       std::function<void(std::optional<AppIcon>)> done)>
        pickIcon;
    std::function<void(QWidget *context, QSet<QString> selected, std::function<void(QSet<QString>)> done)>
        pickTags;
};

enum class KnowledgeDetailsAction { icon, removeIcon, tags, fullWidth, hideFromGraph, remove };

namespace KnowledgeDetails {

// The page's icon, tags, full width, graph visibility and deletion. On desktop windows an
// anchored menu at `anchor` (the window's top right corner when none), read from the editor's
// state once as it opens. `done` runs when the chosen action has been handed over.
void openKnowledgeDetails(QWidget *context, KnowledgeEditorCubit &cubit, std::optional<QPoint> anchor,
                          KnowledgeDetailsPickers pickers, std::function<void()> done = {});

// The menu's entries as they read for the editor's state now (for tests and the gallery).
struct MenuEntry {
    KnowledgeDetailsAction action;
    QString label;
    AppIcon leading;
    bool selected = false;
    bool destructive = false;
    bool dividerBefore = false;
};
QList<MenuEntry> menuEntries(const KnowledgeEditorCubit &cubit, const KnowledgeDetailsTexts &texts);

void showKnowledgeDetailsMenu(QWidget *context, KnowledgeEditorCubit &cubit, QPoint anchor,
                              KnowledgeDetailsPickers pickers, std::function<void()> done = {});

// The tags a picker answered, in the page's order: those the page had first, then the new ones in
// the tags' own order (a set has none, and the first tag is the one a card shows).
QStringList keepTagOrder(const QStringList &before, const QSet<QString> &chosen, const TagsBloc *tags);

// "Delete entry?" with Cancel and a destructive Delete that runs `onDelete`.
FadeScaleDialog *showDeleteConfirmation(QWidget *context, const KnowledgeDetailsTexts &texts,
                                        std::function<void()> onDelete);

} // namespace KnowledgeDetails
