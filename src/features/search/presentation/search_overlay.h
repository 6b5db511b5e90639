#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/activities/domain/entities/activity.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "features/search/domain/search_context.h"

#include <functional>

class ActivitiesBloc;
class KnowledgeBloc;
class QWidget;
class TagsBloc;

// What the caller does with a chosen hit; the search has closed by then.
struct SearchOpenHandlers {
    std::function<void(const Activity &)> onActivity;
    std::function<void(const KnowledgeItem &)> onKnowledge;
    std::function<void(const Tag &)> onTag;
};

// The holders whose current lists the search filters; they must outlive it.
struct SearchSources {
    ActivitiesBloc &activities;
    KnowledgeBloc &knowledge;
    TagsBloc &tags;
};

namespace SearchOverlay {

// A bottom sheet on compact windows, else a dialog, searching the one kind `context` names. In
// the sheet an activity's row shows it in place (`onLocateActivity`); its open button, and
// every activity in the dialog, goes to `handlers.onActivity`. Returns the search's content.
QWidget *show(QWidget *context, SearchSources sources, std::function<void(const Activity &)> onLocateActivity,
              SearchOpenHandlers handlers, SearchContext searchContext);

} // namespace SearchOverlay
