#pragma once

#include "features/knowledge_base/domain/document/json_string_scan.h"

#include <charconv>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <system_error>

namespace json_scan {

// The tokens of JSON text read straight from its bytes, checked as the JSON library checks them;
// what they mean is left to the class that reads through it. `m_p` is where reading stands.
class JsonTokenReader {
protected:
    explicit JsonTokenReader(std::string_view text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // From just after the opening quote to just after the closing one.
    bool string(JsonString &out) {
        const char *begin = m_p;
        size_t saved = 0; // bytes the escapes take beyond what they stand for
        bool escaped = false;
        for (;;) {
            m_p = skipPlain(m_p, m_end);
            if (m_p == m_end) return false;
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') break;
            if (c == '\\') {
                escaped = true;
                if (!escape(saved)) return false;
            } else if (c < 0x20 || !multiByteCharacter()) {
                return false;
            }
        }
        out = {begin, m_p, escaped, size_t(m_p - begin) - saved};
        ++m_p;
        return true;
    }

    bool escape(size_t &saved) {
        if (m_end - m_p < 2) return false;
        switch (m_p[1]) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            m_p += 2;
            saved += 1;
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        unsigned code = 0;
        if (m_end - m_p < 6 || !readHex4(m_p + 2, code)) return false;
        m_p += 6;
        if (code >= 0xDC00 && code <= 0xDFFF) return false;
        if (code < 0xD800 || code > 0xDBFF) {
            saved += 6 - utf8Length(code);
            return true;
        }
        // A high surrogate must be followed by a low one.
        unsigned low = 0;
        if (m_end - m_p < 6 || m_p[0] != '\\' || m_p[1] != 'u' || !readHex4(m_p + 2, low) || low < 0xDC00 ||
            low > 0xDFFF)
            return false;
        m_p += 6;
        saved += 12 - 4;
        return true;
    }

    // Well-formed UTF-8 only, as the library and the UTF-16 text of the full reader both take it.
    bool multiByteCharacter() {
        const auto at = [this](int i) { return static_cast<unsigned char>(m_p[i]); };
        const unsigned char lead = at(0);
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;  // overlong
            if (lead == 0xED) high = 0x9F; // a surrogate
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;  // overlong
            if (lead == 0xF4) high = 0x8F; // past U+10FFFF
        } else {
            return false;
        }
        if (m_end - m_p < length || at(1) < low || at(1) > high) return false;
        for (int i = 2; i < length; ++i) {
            if ((at(i) & 0xC0) != 0x80) return false;
        }
        m_p += length;
        return true;
    }

    bool digits() {
        const char *start = m_p;
        while (m_p != m_end && isDigit(*m_p))
            ++m_p;
        return m_p != start;
    }

    bool number() {
        const char *start = m_p;
        if (*m_p == '-') ++m_p;
        if (m_p == m_end || !isDigit(*m_p)) return false;
        if (*m_p++ != '0') digits();
        bool whole = true;
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            if (!digits()) return false;
            whole = false;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
            if (!digits()) return false;
            whole = false;
        }
        // The library reads what is not a 64-bit integer as a double, and refuses one past a
        // double's range but takes one too small for it as zero. A whole number this short is
        // well inside the range.
        if (whole && m_p - start <= 300) return true;
        double value = 0;
        const std::errc error = std::from_chars(start, m_p, value).ec;
        if (error != std::errc::result_out_of_range) return error == std::errc();
        return decimalExponent(start, m_p) < 0;
    }

    bool literal(std::string_view word) {
        if (size_t(m_end - m_p) < word.size() || std::memcmp(m_p, word.data(), word.size()) != 0)
            return false;
        m_p += word.size();
        return true;
    }

    void skipSpace() {
        while (m_p != m_end && isSpace(*m_p))
            ++m_p;
    }

    const char *m_p;
    const char *m_end;
};

} // namespace json_scan
