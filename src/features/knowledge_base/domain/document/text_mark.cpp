/*
 * Appends one mark to a string as a JSON object, for a text block to place in its list of marks.
 */
#include "features/knowledge_base/domain/document/text_mark.h"

void appendTextMarkJson(std::string &out, const TextMark &mark) {
    out += "{\"start\":";
    json_text::appendInteger(out, mark.start);
    json_text::appendKey(out, "end");
    json_text::appendInteger(out, mark.end);
    json_text::appendKey(out, "type");
    json_text::appendString(out, enumName(mark.type));
    // A target that is set but empty is still written.
    if (mark.href) {
        json_text::appendKey(out, "href");
        json_text::appendString(out, *mark.href);
    }
    out += '}';
}
