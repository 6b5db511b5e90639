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

} // namespace TextMarkOps
