#pragma once

#include "core/tags/domain/entities/tag.h"

#include <functional>
#include <optional>

class Clock;
class QWidget;
class TagsBloc;

// Opens the tag editor over `context`'s window: a bottom sheet on compact windows, else a panel
// dialog. Without `existing` it creates a tag; `onDeleted` (only with a tag) adds the delete row
// and runs after the tag was deleted and the editor closed. Returns the editor's content.
// Without `clock` saving stamps the system time.
QWidget *showTagEditor(QWidget *context, TagsBloc &tags, std::optional<Tag> existing = std::nullopt,
                       std::function<void()> onDeleted = {}, Clock *clock = nullptr);
