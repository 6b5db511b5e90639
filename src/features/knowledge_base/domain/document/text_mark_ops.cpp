/*
 * Keeps inline formats in step with their text while it is styled, cut, joined or edited. The
 * functions share no state and give back new lists. Styling, slicing and inserting end in
 * normalize, which joins marks of one format and orders them by start. Text edits end in
 * replaceRange, once remap or remapReported has worked out which span changed. Mark ranges are not
 * checked against the length of the text.
 */
#include "features/knowledge_base/domain/document/text_mark_ops.h"

#include <algorithm>
#include <utility>

namespace TextMarkOps {

namespace {

// Cuts [a, b) out of the marks of one type and lets other types through. A mark reaching over both
// sides leaves two pieces: [0, 10) without [3, 5) becomes [0, 3) and [5, 10), hence the spare slot
// reserved.
TextMarks removeType(const TextMarks &marks, int a, int b, TextMarkType type) {
    TextMarks result;
    result.reserve(marks.size() + 1);
    for (const auto &mark : marks) {
        if (mark.type != type || mark.end <= a || mark.start >= b) {
            result.append(mark);
            continue;
        }
        if (mark.start < a) result.append({mark.start, a, mark.type, mark.href});
        if (mark.end > b) result.append({b, mark.end, mark.type, mark.href});
    }
    return normalize(result);
}

} // namespace

bool isRangeMarked(const TextMarks &marks, int start, int end, TextMarkType type) {
    if (start >= end) return false;
    TextMarks covering;
    for (const auto &mark : marks) {
        if (mark.type == type && mark.end > start && mark.start < end) covering.append(mark);
    }
    std::stable_sort(covering.begin(), covering.end(),
                     [](const TextMark &a, const TextMark &b) { return a.start < b.start; });
    // p is the end of what is covered so far, so a mark starting beyond it reveals a gap. Touching
    // marks count as one cover: for the range [1, 5), marks [0, 3) and [3, 6) move p from 1 to 3
    // to 6.
    int p = start;
    for (const auto &mark : covering) {
        if (p < mark.start) return false;
        p = std::max(p, mark.end);
        if (p >= end) return true;
    }
    return p >= end;
}

TextMarks toggle(const TextMarks &marks, int start, int end, TextMarkType type,
                 const std::optional<QString> &href) {
    if (start >= end) return marks;
    // With a target given, a range already marked is not cleared but gets the new target.
    if (!href && isRangeMarked(marks, start, end, type)) return removeType(marks, start, end, type);
    // Old links are cut out first so that no letter ends up with two targets. Other types may
    // overlap here, since normalize joins them.
    TextMarks result = type == TextMarkType::link ? removeType(marks, start, end, type) : marks;
    result.append({start, end, type, href});
    return normalize(result);
}

TextMarks normalize(const TextMarks &marks) {
    TextMarks sorted;
    sorted.reserve(marks.size());
    for (const auto &mark : marks) {
        if (mark.start < mark.end) sorted.append(mark);
    }
    // Sorting by type first puts marks that may join next to each other, as the pass below
    // compares only with the last result.
    std::stable_sort(sorted.begin(), sorted.end(), [](const TextMark &a, const TextMark &b) {
        if (a.type != b.type) return enumIndex(a.type) < enumIndex(b.type);
        return a.start < b.start;
    });
    TextMarks result;
    result.reserve(sorted.size());
    for (const auto &mark : sorted) {
        if (!result.isEmpty()) {
            auto &last = result.last();
            // Touching is enough to join: [0, 4) and [4, 7) become [0, 7). Links with different
            // targets stay apart.
            if (last.type == mark.type && last.href == mark.href && last.end >= mark.start) {
                last.end = std::max(last.end, mark.end);
                continue;
            }
        }
        result.append(mark);
    }
    // Back to text order; the sort is stable, so marks with the same start stay in type order.
    std::stable_sort(result.begin(), result.end(),
                     [](const TextMark &a, const TextMark &b) { return a.start < b.start; });
    return result;
}

TextMarks shift(const TextMarks &marks, int delta) {
    TextMarks result;
    result.reserve(marks.size());
    for (const auto &mark : marks)
        result.append({mark.start + delta, mark.end + delta, mark.type, mark.href});
    return result;
}

TextMarks slice(const TextMarks &marks, int from, int to) {
    TextMarks result;
    for (const auto &mark : marks) {
        // std::clamp needs its low bound not above the high one, so the upper bound is raised to
        // at least `from`. A reversed range then empties every mark. Slicing 5 to 10 turns [2, 8)
        // into [0, 3).
        const int start = std::clamp(mark.start, from, std::max(from, to));
        const int end = std::clamp(mark.end, from, std::max(from, to));
        if (start >= end) continue;
        result.append({start - from, end - from, mark.type, mark.href});
    }
    return normalize(result);
}

TextMarks replaceRange(const TextMarks &marks, int from, int to, int length) {
    if (from > to) std::swap(from, to);
    if (from == to && length == 0) return marks;
    const int delta = length - (to - from);
    // A pure insertion has from == to; a start sitting there moves with the insertion so that
    // text typed right before a mark stays outside it, as text typed right after does.
    const auto mapStart = [&](int x) { return x < from ? x : (x < to ? from : x + delta); };
    // An end at `from` stays put, while both maps pull a point inside the replaced span back to
    // `from`. With 4 units in place of [2, 5), the mark [3, 8) becomes [2, 9) and [0, 4) becomes
    // [0, 2).
    const auto mapEnd = [&](int x) { return x <= from ? x : (x < to ? from : x + delta); };
    TextMarks result;
    result.reserve(marks.size());
    for (const auto &mark : marks) {
        const int start = mapStart(mark.start);
        const int end = mapEnd(mark.end);
        if (start < end) result.append({start, end, mark.type, mark.href});
    }
    return result;
}

TextMarks remap(const QString &oldText, const QString &newText, const TextMarks &marks) {
    if (marks.isEmpty() || oldText == newText) return marks;
    const qsizetype shorter = std::min(oldText.size(), newText.size());
    qsizetype prefix = 0;
    while (prefix < shorter && oldText[prefix] == newText[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The suffix may use only what the prefix left, or letters would count twice. From "aa" to
    // "aaa" the prefix is 2 and the suffix 0, giving one unit inserted at 2; without the limit the
    // inserted length would be negative.
    while (suffix < shorter - prefix &&
           oldText[oldText.size() - 1 - suffix] == newText[newText.size() - 1 - suffix])
        ++suffix;
    return replaceRange(marks, int(prefix), int(oldText.size() - suffix),
                        int(newText.size() - suffix - prefix));
}

TextMarks remapReported(const QString &oldText, const QString &newText, const TextMarks &marks, int from,
                        int removed, int added) {
    if (marks.isEmpty() || oldText == newText) return marks;
    const auto oldSize = int(oldText.size());
    const auto newSize = int(newText.size());
    // A span reaching past both texts by as much counts the paragraph end after them.
    const int past = std::min(from + removed - oldSize, from + added - newSize);
    // For texts of 3 and 4 units, a report of 4 removed and 5 added at 0 runs 1 past both, and is
    // cut to 3 and 4.
    if (past > 0) {
        removed -= past;
        added -= past;
    }
    // Signs and bounds are tested before the texts are compared, and the indexing in the loops
    // below relies on them.
    const bool fits = from >= 0 && removed >= 0 && added >= 0 && from + removed <= oldSize &&
                      from + added <= newSize && oldSize - removed == newSize - added &&
                      QStringView(oldText).left(from) == QStringView(newText).left(from) &&
                      QStringView(oldText).mid(from + removed) == QStringView(newText).mid(from + added);
    if (!fits) return remap(oldText, newText, marks);
    // The tail is trimmed before the head, so "a" reported as replaced by "aa" at 0 becomes one
    // unit inserted at 0, where remap would put it at 1.
    while (removed > 0 && added > 0 && oldText[from + removed - 1] == newText[from + added - 1]) {
        --removed;
        --added;
    }
    while (removed > 0 && added > 0 && oldText[from] == newText[from]) {
        ++from;
        --removed;
        --added;
    }
    return replaceRange(marks, from, from + removed, added);
}

TextMarks removeRange(const TextMarks &marks, int from, int to) {
    // A reversed range cuts nothing here, whereas replaceRange would swap its ends.
    if (from >= to) return marks;
    return replaceRange(marks, from, to, 0);
}

TextMarks insertRange(const TextMarks &marks, int at, int length, const TextMarks &inserted) {
    TextMarks result;
    result.reserve(marks.size() + inserted.size() + 1);
    for (const auto &mark : marks) {
        if (mark.end <= at) {
            result.append(mark);
        } else if (mark.start >= at) {
            result.append({mark.start + length, mark.end + length, mark.type, mark.href});
        } else {
            // A mark around the insertion point is split: [2, 8) with 3 units put in at 5 becomes
            // [2, 5) and [8, 11).
            result.append({mark.start, at, mark.type, mark.href});
            result.append({at + length, mark.end + length, mark.type, mark.href});
        }
    }
    for (const auto &mark : inserted) {
        // Clipped to the piece, so its marks cannot spill onto the text around it.
        const int start = std::clamp(mark.start, 0, length);
        const int end = std::clamp(mark.end, 0, length);
        if (start < end) result.append({at + start, at + end, mark.type, mark.href});
    }
    // Pieces of one format that meet again become one mark.
    return normalize(result);
}

} // namespace TextMarkOps
