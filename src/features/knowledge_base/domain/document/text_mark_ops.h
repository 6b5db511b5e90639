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
// Carries marks over the edit that put `length` new units in place of [from, to): text typed
// exactly at a mark's edge stays outside it, text typed strictly inside enlarges it, text typed
// over a mark's last letter takes it, and a mark whose whole range went is dropped. Marks keep
// their order.
TextMarks replaceRange(const TextMarks &marks, int from, int to, int length);
// The same when only the texts before and after are known: the edit is taken to be the middle
// between their common prefix and suffix, which beside equal letters may not be where it was.
TextMarks remap(const QString &oldText, const QString &newText, const TextMarks &marks);
// The same for an edit a text field reported as `removed` units at `from` replaced by `added`:
// a field may report a wider span than the keys changed (and count its closing paragraph), so
// the span is trimmed to where the texts differ in it; a span the texts do not bear out falls
// back to `remap`.
TextMarks remapReported(const QString &oldText, const QString &newText, const TextMarks &marks, int from,
                        int removed, int added);
// The marks once [from, to) of the text is cut out: later marks close up, the cut part of a mark
// goes with the text.
TextMarks removeRange(const TextMarks &marks, int from, int to);
// The marks once `length` units carrying `inserted` (relative to the piece) are put in at `at`:
// the piece keeps exactly its own marks, so a mark around `at` is split around it.
TextMarks insertRange(const TextMarks &marks, int at, int length, const TextMarks &inserted);

} // namespace TextMarkOps
