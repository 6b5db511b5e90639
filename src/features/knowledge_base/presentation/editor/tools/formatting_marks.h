#pragma once

#include "features/knowledge_base/domain/document/text_mark.h"

#include <QString>

#include <optional>
#include <set>

class BlockTextEditingController;

// What the formatting toolbar and the link dialog do to a block's marks.
namespace FormattingMarks {

struct Range {
    int start = 0;
    int end = 0;
    bool operator==(const Range &) const = default;
};

// The selection the toolbar acts on: none while collapsed or outside the text.
std::optional<Range> logicalSelection(const BlockTextEditingController &controller);

// The five toggled types that cover the whole range (link is asked separately).
std::set<TextMarkType> activeMarks(const TextMarks &marks, Range range);
bool linkActive(const TextMarks &marks, Range range);

// Toggles `type` over the controller's selection through `setMarks`; nothing without one.
void toggle(BlockTextEditingController &controller, TextMarkType type);

// The address of the first link that covers the whole range and has one; empty otherwise.
QString initialLinkAddress(const TextMarks &marks, Range range);

// The dialog's answer applied over `range`: an address replaces every link inside the range
// by one link; a blank answer removes a whole link or adds one without an address.
TextMarks applyLinkAnswer(const TextMarks &marks, Range range, const QString &answer);

// Trimmed, and "https://" put in front unless it already names http or https in any case.
QString normalizeUrl(const QString &text);

} // namespace FormattingMarks
