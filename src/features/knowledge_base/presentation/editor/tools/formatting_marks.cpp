/*
 * Turns the controller's selection into a range clamped to its text, and works out what marks
 * cover that range or change over it. `toggle` is the only function here that writes to the
 * controller; the others return a value computed from their arguments. A caller that shows the
 * link dialog takes the range first, prefills the field from `initialLinkAddress` and passes the
 * answer to `applyLinkAnswer`.
 */
#include "features/knowledge_base/presentation/editor/tools/formatting_marks.h"

#include "features/knowledge_base/domain/document/text_mark_ops.h"
#include "features/knowledge_base/presentation/editor/block_text_editing_controller.h"

#include <algorithm>

namespace FormattingMarks {

std::optional<Range> logicalSelection(const BlockTextEditingController &controller) {
    const auto selection = controller.selection();
    if (selection.start() < 0 || selection.isCollapsed()) {
        return std::nullopt;
    }
    // With 5 characters, a selection of 3 to 9 becomes 3 to 5, while 7 to 9 becomes 5 to 5 and
    // counts as none.
    const int length = int(controller.logicalText().size());
    const int a = std::clamp(selection.start(), 0, length);
    const int b = std::clamp(selection.end(), 0, length);
    if (a >= b) {
        return std::nullopt;
    }
    return Range{a, b};
}

std::set<TextMarkType> activeMarks(const TextMarks &marks, Range range) {
    std::set<TextMarkType> active;
    for (TextMarkType type : {TextMarkType::bold, TextMarkType::italic, TextMarkType::strikethrough,
                              TextMarkType::underline, TextMarkType::code}) {
        if (TextMarkOps::isRangeMarked(marks, range.start, range.end, type)) {
            active.insert(type);
        }
    }
    return active;
}

bool linkActive(const TextMarks &marks, Range range) {
    return TextMarkOps::isRangeMarked(marks, range.start, range.end, TextMarkType::link);
}

void toggle(BlockTextEditingController &controller, TextMarkType type) {
    const auto range = logicalSelection(controller);
    if (!range) {
        return;
    }
    controller.setMarks(TextMarkOps::toggle(controller.marks(), range->start, range->end, type));
}

QString initialLinkAddress(const TextMarks &marks, Range range) {
    for (const TextMark &mark : marks) {
        // One mark has to cover the range by itself: a link over 2 to 8 answers for 3 to 6, but
        // links over 2 to 4 and 4 to 8 do not.
        if (mark.type == TextMarkType::link && mark.start <= range.start && mark.end >= range.end &&
            mark.href && !mark.href->isEmpty()) {
            return *mark.href;
        }
    }
    return {};
}

TextMarks applyLinkAnswer(const TextMarks &marks, Range range, const QString &answer) {
    // Only spaces would otherwise normalise to a bare "https://".
    if (answer.trimmed().isEmpty()) {
        return TextMarkOps::toggle(marks, range.start, range.end, TextMarkType::link);
    }
    return TextMarkOps::toggle(marks, range.start, range.end, TextMarkType::link, normalizeUrl(answer));
}

QString normalizeUrl(const QString &text) {
    const QString trimmed = text.trimmed();
    // Only the test ignores case; an address that already has its scheme is returned as typed,
    // apart from the trimming.
    if (trimmed.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        trimmed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        return trimmed;
    }
    return QStringLiteral("https://") + trimmed;
}

} // namespace FormattingMarks
