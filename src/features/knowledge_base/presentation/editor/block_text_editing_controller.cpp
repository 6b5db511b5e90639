/*
 * Holds one text with its marks and selection, all counted in logical offsets, and emits changed()
 * when they change. Edits build the next state and hand it to store(), which compares and
 * publishes it in one step; setMarks() alone assigns and emits directly. Raw input carries a
 * leading placeholder character, which setRawValue() strips, so that a backspace at the very start
 * shows up as its loss.
 */
#include "features/knowledge_base/presentation/editor/block_text_editing_controller.h"

#include "features/knowledge_base/domain/document/text_mark_ops.h"

#include <algorithm>

BlockTextEditingController::BlockTextEditingController(QString text, TextMarks marks, QObject *parent)
    : QObject(parent), m_text(std::move(text)), m_marks(std::move(marks)) {
    const auto end = static_cast<int>(m_text.size());
    m_selection = {end, end};
}

TextMarks BlockTextEditingController::cleaned(TextMarks marks) {
    marks.removeIf([](const TextMark &mark) { return mark.start >= mark.end; });
    // Stable, so marks with the same start keep their given order.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const TextMark &a, const TextMark &b) { return a.start < b.start; });
    return marks;
}

void BlockTextEditingController::store(QString text, Selection selection, TextMarks marks) {
    // Setting an equal state again is silent, so a listener that writes back the same values
    // causes no further signal.
    if (text == m_text && selection == m_selection && marks == m_marks) return;
    m_text = std::move(text);
    m_selection = selection;
    m_marks = std::move(marks);
    emit changed();
}

void BlockTextEditingController::setMarks(TextMarks marks) {
    m_marks = cleaned(std::move(marks));
    emit changed();
}

void BlockTextEditingController::setLogical(QString text, std::optional<int> caret,
                                            std::optional<TextMarks> marks) {
    // No caret means the end of the new text; no marks means the present ones stay, offsets
    // included.
    const auto length = static_cast<int>(text.size());
    const int at = std::clamp(caret.value_or(length), 0, length);
    store(std::move(text), {at, at}, marks ? cleaned(std::move(*marks)) : m_marks);
}

void BlockTextEditingController::setCaret(int caret) {
    setSelection(caret, caret);
}

void BlockTextEditingController::setSelection(int base, int extent) {
    const auto length = static_cast<int>(m_text.size());
    store(m_text, {std::clamp(base, 0, length), std::clamp(extent, 0, length)}, m_marks);
}

void BlockTextEditingController::takeCopy(QString text, TextMarks marks) {
    // What the two texts share at their start and end is where the caret can stay.
    const auto oldLength = static_cast<int>(m_text.size());
    const auto newLength = static_cast<int>(text.size());
    int prefix = 0;
    while (prefix < oldLength && prefix < newLength && m_text.at(prefix) == text.at(prefix))
        ++prefix;
    int suffix = 0;
    // The bound keeps the suffix from counting prefix characters twice: "aa" to "aaa" gives prefix
    // 2, suffix 0.
    while (suffix < std::min(oldLength, newLength) - prefix &&
           m_text.at(oldLength - 1 - suffix) == text.at(newLength - 1 - suffix))
        ++suffix;
    const int oldEnd = oldLength - suffix;
    const int newEnd = newLength - suffix;
    // For "abcd" to "abXcd" prefix and oldEnd are 2: offset 2 stays before the X, 3 becomes 4.
    // Offsets inside a replaced stretch stop at its new end.
    const auto map = [&](int at) {
        if (at <= prefix) return at;
        if (at >= oldEnd) return at + newLength - oldLength;
        return std::min(at, newEnd);
    };
    Selection next{map(m_selection.base), map(m_selection.extent)};
    // A range that touches the changed stretch collapses to its mapped extent; one wholly before
    // or after it survives.
    const bool keptWhole = m_selection.end() <= prefix || m_selection.start() >= oldEnd;
    if (!m_selection.isCollapsed() && !keptWhole) next.base = next.extent;
    store(std::move(text), next, cleaned(std::move(marks)));
}

void BlockTextEditingController::replace(int from, int to, const QString &text) {
    const auto length = static_cast<int>(m_text.size());
    // The ends may come in either order: replace(4, 1, "i") on "hello" gives "hio" with the caret
    // at 2.
    const int a = std::clamp(std::min(from, to), 0, length);
    const int b = std::clamp(std::max(from, to), 0, length);
    QString next = m_text;
    next.replace(a, b - a, text);
    const auto caret = a + static_cast<int>(text.size());
    // The edit's own range, not a diff of the texts: beside equal letters a diff places the
    // edit elsewhere and moves marks off the letters they were on.
    TextMarks marks = TextMarkOps::replaceRange(m_marks, a, b, static_cast<int>(text.size()));
    store(std::move(next), {caret, caret}, std::move(marks));
}

void BlockTextEditingController::backspaceAtStart() {
    // The caret is at 0 before the callback runs.
    store(m_text, {0, 0}, m_marks);
    if (onBackspaceAtStart) onBackspaceAtStart();
}

void BlockTextEditingController::setRawValue(const QString &raw, int base, int extent) {
    const bool hasPlaceholder = raw.startsWith(kPlaceholder);
    const QString logical = hasPlaceholder ? raw.mid(1) : raw;
    const auto length = static_cast<int>(logical.size());
    // Only the placeholder is gone and the text is the same, so this was a backspace at the start,
    // not an edit.
    if (!hasPlaceholder && logical == m_text) {
        backspaceAtStart();
        return;
    }
    TextMarks marks = TextMarkOps::remap(m_text, logical, m_marks);
    if (hasPlaceholder) {
        const bool valid = base >= 0 && extent >= 0;
        // Raw offsets are one higher than logical ones; raw 0 and 1 both become 0.
        const auto clampRaw = [&](int offset) { return std::clamp(offset, 1, length + 1) - 1; };
        const Selection selection =
            valid ? Selection{clampRaw(base), clampRaw(extent)} : Selection{length, length};
        store(logical, selection, std::move(marks));
        return;
    }
    // The placeholder went together with other text: a range selection collapses.
    const int caret = base < 0 ? length : std::clamp(base + 1, 1, length + 1) - 1;
    store(logical, {caret, caret}, std::move(marks));
}
