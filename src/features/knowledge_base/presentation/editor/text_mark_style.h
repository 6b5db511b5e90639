#pragma once

#include "features/knowledge_base/domain/document/text_mark.h"

#include <QList>
#include <QTextCharFormat>
#include <QTextLayout>

#include <set>

// How marks change the look of text. The block view paints through these ranges, so a read-only
// row and the live field draw the same glyphs at the same places.
namespace TextMarkStyle {

QTextCharFormat apply(QTextCharFormat base, const std::set<TextMarkType> &types);

// One range per run of equal marks over a text of `length` units; marks reaching beyond the text
// (after an outside change) are clamped to it. A plain text gives no ranges.
QList<QTextLayout::FormatRange> formatRanges(int length, const TextMarks &marks, const QTextCharFormat &base);

// The target of the first link mark over the unit at `offset`; none for a link without one.
std::optional<QString> linkAt(const TextMarks &marks, int offset);

} // namespace TextMarkStyle
