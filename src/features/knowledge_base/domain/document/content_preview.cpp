#include "features/knowledge_base/domain/document/content_preview.h"

#include "features/knowledge_base/domain/document/content_json_parser.h"
#include "features/knowledge_base/domain/document/json_text.h"
#include "features/knowledge_base/domain/document/knowledge_content_utils.h"

#include <QStringList>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace KnowledgeContentUtils {

namespace {

// The roles parseContentJson gives containers: they decide where its depth bounds apply and which
// blocks it keeps as text instead of objects. A preview reads only the blocks of the root's list.
enum class Role : std::uint8_t {
    root,
    blocksList,
    canvas,
    nodesList,
    node,
    block,
    inBlock,
    outside,
    skipped
};
enum class Key : std::uint8_t { other, blocks, canvas, nodes, block, type, text };
enum class Value : std::uint8_t { object, array, string, scalar };

struct Level {
    Role role;
    bool isObject;
};

// A string as it stands between its quotes, already checked.
struct JsonString {
    const char *begin = nullptr;
    const char *end = nullptr;
    bool escaped = false;
    size_t decodedBytes = 0;
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A byte that stands for itself in a string: not a quote, a backslash, a control character or part
// of a multi-byte character. Picture data is nothing else, so it is passed over 16 bytes at a time.
const char *skipPlain(const char *p, const char *end) {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    while (end - p >= 16) {
        Bytes bytes;
        std::memcpy(&bytes, p, sizeof bytes);
        const auto special = (bytes == '"') | (bytes == '\\') | (bytes < 0x20) | (bytes >= 0x80);
        std::uint64_t halves[2];
        static_assert(sizeof halves == sizeof special);
        std::memcpy(halves, &special, sizeof halves);
        for (int half = 0; half < 2; ++half) {
            if (!halves[half]) continue;
            const int bits = std::endian::native == std::endian::little ? std::countr_zero(halves[half])
                                                                        : std::countl_zero(halves[half]);
            return p + half * 8 + bits / 8;
        }
        p += 16;
    }
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++p;
    }
    return p;
}

// The power of ten of a number's first significant digit, saturated: out of a double's range, its
// sign tells an overflow from an underflow.
long long decimalExponent(const char *p, const char *end) {
    constexpr long long kBound = 1'000'000'000'000;
    const auto nonZero = [](char c) { return c != '0'; };
    if (*p == '-') ++p;
    const char *whole = p;
    while (p != end && isDigit(*p))
        ++p;
    const char *first = std::find_if(whole, p, nonZero);
    long long exponent = p - first - 1;
    if (p != end && *p == '.') {
        const char *fraction = ++p;
        while (p != end && isDigit(*p))
            ++p;
        if (first == fraction - 1) exponent = -(std::find_if(fraction, p, nonZero) - fraction) - 1;
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        long long power = 0;
        for (; p != end && isDigit(*p); ++p)
            power = std::min(power * 10 + (*p - '0'), kBound);
        exponent += negative ? -power : power;
    }
    return exponent;
}

bool readHex4(const char *p, unsigned &value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            return false;
        value = value << 4 | digit;
    }
    return true;
}

size_t utf8Length(unsigned code) {
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// The string's value, as the library reads it: its escapes were checked when it was scanned.
void appendDecoded(std::string &out, const JsonString &string) {
    if (!string.escaped) {
        out.append(string.begin, string.end);
        return;
    }
    const char *p = string.begin;
    while (p < string.end) {
        const void *found = std::memchr(p, '\\', size_t(string.end - p));
        const char *escape = found ? static_cast<const char *>(found) : string.end;
        out.append(p, escape);
        if (escape == string.end) break;
        p = escape + 2;
        switch (escape[1]) {
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            unsigned code = 0;
            readHex4(escape + 2, code);
            p = escape + 6;
            if (code >= 0xD800 && code <= 0xDBFF) {
                unsigned low = 0;
                readHex4(p + 2, low);
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                p += 6;
            }
            json_text::appendUtf8(out, char32_t(code));
            break;
        }
        default: // a quote, a backslash or a slash
            out += escape[1];
        }
    }
}

bool decodesTo(const JsonString &string, std::string_view word) {
    if (string.decodedBytes != word.size()) return false;
    if (!string.escaped) return std::string_view(string.begin, size_t(string.end - string.begin)) == word;
    std::string decoded;
    appendDecoded(decoded, string);
    return decoded == word;
}

// One pass over the content that checks it as the JSON library would and keeps only what the
// preview reads: which blocks of the root's list are text blocks, and their texts.
class PreviewScan {
public:
    explicit PreviewScan(std::string_view text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    std::optional<ContentResult<QString>> run() {
        skipSpace();
        if (m_p == m_end || *m_p != '{') return std::nullopt;
        if (!document()) return std::nullopt;
        if (m_tooDeep)
            return std::unexpected(
                UnreadableContent{QStringLiteral("content nests too deep outside its blocks")});
        switch (m_blocks) {
        case Blocks::missing:
            return QString();
        case Blocks::notList:
            return std::unexpected(UnreadableContent{QStringLiteral("no list of blocks")});
        case Blocks::list:
            break;
        }
        if (m_wrongText)
            return std::unexpected(UnreadableContent{QStringLiteral("\"text\" has the wrong type")});
        return stripMarkdown(m_texts.join(u' '));
    }

private:
    enum class Blocks : std::uint8_t { missing, list, notList };
    enum class Text : std::uint8_t { missing, string, other };

    // False where the library would fail, or where only it can tell.
    bool document() {
        for (;;) {
            skipSpace();
            if (m_p == m_end) return false;
            switch (*m_p) {
            case '{':
            case '[': {
                const bool isObject = *m_p++ == '{';
                open(isObject);
                skipSpace();
                if (m_p == m_end) return false;
                if (*m_p == (isObject ? '}' : ']')) {
                    ++m_p;
                    close();
                    break;
                }
                if (isObject && !member()) return false;
                continue;
            }
            case '"': {
                ++m_p;
                JsonString value;
                if (!string(value)) return false;
                stringValue(value);
                break;
            }
            case 't':
                if (!literal("true")) return false;
                valueStarts(Value::scalar, nullptr);
                break;
            case 'f':
                if (!literal("false")) return false;
                valueStarts(Value::scalar, nullptr);
                break;
            case 'n':
                if (!literal("null")) return false;
                valueStarts(Value::scalar, nullptr);
                break;
            default:
                if (!number()) return false;
                valueStarts(Value::scalar, nullptr);
            }
            // A value has ended: close containers until the next value is due.
            for (;;) {
                skipSpace();
                if (m_levels.empty()) return m_p == m_end;
                if (m_p == m_end) return false;
                const bool isObject = m_levels.back().isObject;
                if (*m_p == ',') {
                    ++m_p;
                    if (isObject && !member()) return false;
                    break;
                }
                if (*m_p != (isObject ? '}' : ']')) return false;
                ++m_p;
                close();
            }
        }
    }

    // A key and its colon.
    bool member() {
        skipSpace();
        if (m_p == m_end || *m_p != '"') return false;
        ++m_p;
        JsonString name;
        if (!string(name)) return false;
        m_key = keyOf(m_levels.back().role, name);
        skipSpace();
        if (m_p == m_end || *m_p != ':') return false;
        ++m_p;
        return true;
    }

    static Key keyOf(Role role, const JsonString &name) {
        switch (role) {
        case Role::root:
            if (decodesTo(name, "blocks")) return Key::blocks;
            if (decodesTo(name, "canvas")) return Key::canvas;
            return Key::other;
        case Role::canvas:
            return decodesTo(name, "nodes") ? Key::nodes : Key::other;
        case Role::node:
            return decodesTo(name, "block") ? Key::block : Key::other;
        case Role::block:
            if (decodesTo(name, "type")) return Key::type;
            if (decodesTo(name, "text")) return Key::text;
            return Key::other;
        default:
            return Key::other;
        }
    }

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

    Role roleOf(Role parent, bool isObject) const {
        switch (parent) {
        case Role::root:
            if (m_key == Key::blocks && !isObject) return Role::blocksList;
            if (m_key == Key::canvas && isObject) return Role::canvas;
            return Role::outside;
        case Role::blocksList:
            return isObject ? Role::block : Role::skipped;
        case Role::skipped:
            return Role::skipped;
        case Role::canvas:
            return m_key == Key::nodes && !isObject ? Role::nodesList : Role::outside;
        case Role::nodesList:
            return isObject ? Role::node : Role::outside;
        case Role::node:
            return m_key == Key::block && isObject ? Role::block : Role::outside;
        case Role::block:
        case Role::inBlock:
            return Role::inBlock;
        case Role::outside:
            return Role::outside;
        }
        return Role::outside;
    }

    void open(bool isObject) {
        const int depth = int(m_levels.size()) + 1;
        Role role = Role::root;
        if (!m_levels.empty()) {
            valueStarts(isObject ? Value::object : Value::array, nullptr);
            role = roleOf(m_levels.back().role, isObject);
        }
        switch (role) {
        case Role::skipped:
            break;
        case Role::block:
            m_blockDepth = depth;
            m_blockDeepest = 1;
            m_blockHuge = false;
            m_blockListed = m_levels.back().role == Role::blocksList;
            m_typeIsText = false;
            m_text = Text::missing;
            break;
        case Role::inBlock:
            m_blockDeepest = std::max(m_blockDeepest, depth - m_blockDepth + 1);
            break;
        default:
            if (depth > kMaxOutsideBlockDepth) m_tooDeep = true;
        }
        m_levels.push_back({role, isObject});
    }

    void close() {
        const Role role = m_levels.back().role;
        m_levels.pop_back();
        if (role == Role::block) endBlock();
    }

    // What a value means where it starts, before its contents.
    void valueStarts(Value value, const JsonString *string) {
        const Role role = m_levels.back().role;
        if (role == Role::root && m_key == Key::blocks) {
            // The last "blocks" of the root is the one the reader keeps.
            m_blocks = value == Value::array ? Blocks::list : Blocks::notList;
            m_texts.clear();
            m_wrongText = false;
        } else if (role == Role::block && m_blockListed) {
            if (m_key == Key::type) m_typeIsText = string && decodesTo(*string, "text");
            if (m_key == Key::text) {
                m_text = string ? Text::string : Text::other;
                if (string) m_textValue = *string;
            }
        }
    }

    void stringValue(const JsonString &string) {
        valueStarts(Value::string, &string);
        const Role role = m_levels.back().role;
        if ((role == Role::block || role == Role::inBlock) && string.decodedBytes > kMaxBlockStringBytes)
            m_blockHuge = true;
    }

    void endBlock() {
        if (!m_blockListed || !m_typeIsText) return;
        // The reader keeps such a block as its text, which a preview passes over as it is no object.
        if (m_blockDeepest > kMaxBlockDepth || m_blockHuge) return;
        if (m_text == Text::other) m_wrongText = true;
        if (m_text != Text::string) return;
        // Each text becomes UTF-16 on its own, as the reader makes it: that drops a byte order
        // mark at its start, so a text may become empty.
        QString text;
        if (m_textValue.escaped) {
            std::string decoded;
            appendDecoded(decoded, m_textValue);
            text = json_text::fromUtf8(decoded);
        } else {
            text = QString::fromUtf8(m_textValue.begin, m_textValue.end - m_textValue.begin);
        }
        if (!text.isEmpty()) m_texts.append(std::move(text));
    }

    const char *m_p;
    const char *m_end;
    std::vector<Level> m_levels;
    Key m_key = Key::other; // of the innermost object's member being read
    bool m_tooDeep = false;
    Blocks m_blocks = Blocks::missing;
    QStringList m_texts;
    bool m_wrongText = false;
    // The block open now: blocks never hold blocks.
    int m_blockDepth = 0;
    int m_blockDeepest = 0; // relative: the block itself is 1
    bool m_blockHuge = false;
    bool m_blockListed = false; // in the root's list, not on the canvas
    bool m_typeIsText = false;
    Text m_text = Text::missing;
    JsonString m_textValue;
};

} // namespace

std::optional<ContentResult<QString>> previewOfStoredContentInOnePass(std::string_view utf8) {
    return PreviewScan(utf8).run();
}

ContentResult<QString> previewOfStoredContent(std::string_view utf8) {
    if (auto preview = previewOfStoredContentInOnePass(utf8)) return *std::move(preview);
    return getContentPreview(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

} // namespace KnowledgeContentUtils
