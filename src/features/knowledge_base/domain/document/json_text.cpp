/*
 * Writes strings and reals as JSON text onto the end of a caller's buffer, so that a block can be
 * written without a JSON tree. What the buffer already holds is left alone, and no separator is
 * added, so the caller places the commas, keys and braces around these calls.
 */
#include "features/knowledge_base/domain/document/json_text.h"

#include <cmath>
#include <limits>

namespace json_text {

void appendString(std::string &out, QStringView text) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Room for both quotes and one byte per UTF-16 unit, which is exact for plain ASCII; escapes
    // and multi-byte characters make the buffer grow past it.
    out.reserve(out.size() + size_t(text.size()) + 2);
    out += '"';
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char32_t c = data[i];
        if (c < 0x80) {
            switch (c) {
            case u'"':
                out += "\\\"";
                break;
            case u'\\':
                out += "\\\\";
                break;
            case u'\b':
                out += "\\b";
                break;
            case u'\f':
                out += "\\f";
                break;
            case u'\n':
                out += "\\n";
                break;
            case u'\r':
                out += "\\r";
                break;
            case u'\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    // The control characters without a short escape: 0x1F ends in 1f, as 0x1F >> 4
                    // is 1 and 0x1F & 0xF is 15.
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += char(c);
                }
            }
            continue;
        }
        char32_t code = c;
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(data[i + 1])) {
            // The increment uses up the low half too; otherwise the loop would meet it again as a
            // lone surrogate and write U+FFFD after the character.
            code = QChar::surrogateToUcs4(char16_t(c), data[++i]);
        } else if (QChar::isSurrogate(c)) {
            code = 0xFFFD;
        }
        appendUtf8(out, code);
    }
    out += '"';
}

void appendReal(std::string &out, double value) {
    if (std::isnan(value)) value = 0;
    // JSON has no infinity, so it becomes the largest finite double of the same sign.
    if (std::isinf(value))
        value = value > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    // The library's own number writer: its dump keeps whole reals as 100000.0 up to 15 digits,
    // where the shortest form would switch to 1e+05.
    char buffer[64];
    // The writer adds no terminating zero, so the length comes from the end it returns.
    const char *end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, size_t(end - buffer));
}

} // namespace json_text
