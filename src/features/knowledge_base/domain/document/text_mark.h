#pragma once

#include "features/knowledge_base/domain/document/document_enums.h"
#include "features/knowledge_base/domain/document/json_text.h"

#include <QList>
#include <QString>

#include <optional>

// One inline format over [start, end) of a block's text, in UTF-16 code units.
struct TextMark {
    int start = 0;
    int end = 0;
    TextMarkType type = TextMarkType::bold;
    std::optional<QString> href;

    TextMark copyWith(std::optional<int> newStart, std::optional<int> newEnd) const {
        return {newStart.value_or(start), newEnd.value_or(end), type, href};
    }

    // Tests compare mark lists; the model itself never relies on mark equality.
    bool operator==(const TextMark &) const = default;
};

using TextMarks = QList<TextMark>;

// "start", "end", "type" and, for a mark with a target, "href".
void appendTextMarkJson(std::string &out, const TextMark &mark);
