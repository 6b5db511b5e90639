#pragma once

#include "features/knowledge_base/domain/document/text_mark.h"

// Pure arithmetic on mark lists: each takes a list and gives a new one.
namespace TextMarkOps {

bool isRangeMarked(const TextMarks &marks, int start, int end, TextMarkType type);
TextMarks toggle(const TextMarks &marks, int start, int end, TextMarkType type,
                 const std::optional<QString> &href = std::nullopt);
TextMarks normalize(const TextMarks &marks);
TextMarks shift(const TextMarks &marks, int delta);
TextMarks slice(const TextMarks &marks, int from, int to);
// Carries marks over an edit of `oldText` into `newText`, seen as one replaced middle between the
// common prefix and suffix: text typed exactly at a mark's edge stays outside it, text typed
// strictly inside enlarges it, and a mark whose whole range went is dropped.
TextMarks remap(const QString &oldText, const QString &newText, const TextMarks &marks);

} // namespace TextMarkOps
