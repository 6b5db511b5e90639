#include "core/api/wire_json_codec.h"

#include "core/utils/counting_iterator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

constexpr size_t kNowhere = std::string_view::npos;

// Bytes that stand for themselves inside a JSON string: printable ASCII but the quote and the
// backslash. A plain array, so that a Debug build also looks a byte up without a call.
struct ByteTable {
    bool plain[256];
};
constexpr ByteTable kByteTable = [] {
    ByteTable table{};
    for (int c = 0x20; c < 0x80; ++c)
        table.plain[c] = c != '"' && c != '\\';
    return table;
}();
constexpr const bool *kPlain = kByteTable.plain;

bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The length of the UTF-8 sequence at `p` when it is one that the JSON library takes (no overlong
// forms, no surrogates, nothing past U+10FFFF), else 0.
size_t utf8Length(const unsigned char *p, size_t available) {
    const auto next = [&](size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return i < available && p[i] >= low && p[i] <= high;
    };
    const unsigned char c = p[0];
    if (c >= 0xC2 && c <= 0xDF) return next(1) ? 2 : 0;
    if (c == 0xE0) return next(1, 0xA0) && next(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return next(1) && next(2) ? 3 : 0;
    if (c == 0xED) return next(1, 0x80, 0x9F) && next(2) ? 3 : 0;
    if (c == 0xF0) return next(1, 0x90) && next(2) && next(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return next(1) && next(2) && next(3) ? 4 : 0;
    if (c == 0xF4) return next(1, 0x80, 0x8F) && next(2) && next(3) ? 4 : 0;
    return 0;
}

// A long string value that the library's lexer is not given: it would copy each byte twice.
struct LongString {
    size_t from;   // its first byte after the opening quote, in the text
    size_t length; // its bytes up to the closing quote, escapes as written
    size_t lexed;  // where its closing quote stands in what the lexer reads
};

struct StringEnd {
    size_t quote; // the closing quote, or kNowhere when the text ends first
    bool inRuns;  // only bytes the library takes as they are, and escapes of one byte
};

// Walks a string from just after its opening quote. One holding anything else (a "\u" escape, a
// control byte, a wrong escape or bytes that are not UTF-8) is left to the library, which reads
// the former and fails on the others.
StringEnd scanString(std::string_view text, size_t from) {
    const auto *data = reinterpret_cast<const unsigned char *>(text.data());
    const size_t size = text.size();
    bool inRuns = true;
    size_t at = from;
    while (at < size) {
        while (at < size && kPlain[data[at]])
            ++at;
        if (at >= size) break;
        const unsigned char c = data[at];
        if (c == '"') return {at, inRuns};
        if (c == '\\') {
            if (at + 1 >= size) break;
            const unsigned char escaped = data[at + 1];
            if (escaped == 0 || !std::strchr("\"\\/bfnrt", escaped)) inRuns = false;
            at += 2;
        } else if (c < 0x20) {
            inRuns = false;
            ++at;
        } else {
            const size_t length = utf8Length(data + at, size - at);
            if (length == 0) inRuns = false;
            at += std::max<size_t>(length, 1);
        }
    }
    return {kNowhere, false};
}

// Outside strings a quote can only open one, so the strings are found as the lexer finds them, up
// to where it would fail. Keys are never left out, so the lexer meets the same tokens.
std::vector<LongString> longStrings(std::string_view text) {
    std::vector<LongString> found;
    const char *data = text.data();
    const size_t size = text.size();
    size_t removed = 0;
    for (size_t at = 0; at < size;) {
        const void *quote = std::memchr(data + at, '"', size - at);
        if (!quote) break;
        const size_t from = size_t(static_cast<const char *>(quote) - data) + 1;
        const StringEnd end = scanString(text, from);
        if (end.quote == kNowhere) break;
        size_t next = end.quote + 1;
        while (next < size && isJsonSpace(data[next]))
            ++next;
        const bool key = next < size && data[next] == ':';
        if (end.inRuns && !key && end.quote - from >= WireJsonCodec::kLongString) {
            found.push_back({from, end.quote - from, from - removed});
            removed += end.quote - from;
        }
        at = end.quote + 1;
    }
    return found;
}

// A string's value from its bytes as written, which hold only escapes of one byte.
std::string unescaped(std::string_view written) {
    std::string value;
    value.reserve(written.size());
    size_t at = 0;
    while (at < written.size()) {
        const void *slash = std::memchr(written.data() + at, '\\', written.size() - at);
        const size_t end = slash ? size_t(static_cast<const char *>(slash) - written.data()) : written.size();
        value.append(written.substr(at, end - at));
        if (end + 1 >= written.size()) break;
        switch (written[end + 1]) {
        case 'b':
            value += '\b';
            break;
        case 'f':
            value += '\f';
            break;
        case 'n':
            value += '\n';
            break;
        case 'r':
            value += '\r';
            break;
        case 't':
            value += '\t';
            break;
        default:
            value += written[end + 1];
        }
        at = end + 2;
    }
    return value;
}

// Builds the value as the library's own reader does, taking long strings from the text.
class DomBuilder {
public:
    using number_integer_t = WireJson::number_integer_t;
    using number_unsigned_t = WireJson::number_unsigned_t;
    using number_float_t = WireJson::number_float_t;
    using string_t = WireJson::string_t;
    using binary_t = WireJson::binary_t;

    // `cursor` tells how far the lexer has read in `lexed`; it may be null without long strings.
    DomBuilder(std::string_view text, const std::vector<LongString> &longStrings, const char *lexed,
               const char *const *cursor)
        : m_text(text), m_longStrings(longStrings), m_lexed(lexed), m_cursor(cursor) {}

    bool null() { return place(WireJson(nullptr)); }
    bool boolean(bool value) { return place(WireJson(value)); }
    bool number_integer(number_integer_t value) { return place(WireJson(value)); }
    bool number_unsigned(number_unsigned_t value) { return place(WireJson(value)); }
    bool number_float(number_float_t value, const string_t &) { return place(WireJson(value)); }
    bool binary(binary_t &value) { return place(WireJson::binary(std::move(value))); }
    bool string(string_t &value) {
        if (m_next < m_longStrings.size() && m_longStrings[m_next].lexed + 1 == lexedOffset()) {
            const LongString &found = m_longStrings[m_next++];
            return place(WireJson(unescaped(m_text.substr(found.from, found.length))));
        }
        return place(WireJson(std::move(value)));
    }
    bool start_object(std::size_t) { return open(WireJson::object()); }
    bool start_array(std::size_t) { return open(WireJson::array()); }
    bool key(string_t &name) {
        WireJson::object_t &members = *m_open.back()->get_ptr<WireJson::object_t *>();
        // A full member list grows by copying: its pairs hold constant keys, so their values would be
        // copied whole too (an answer's "data" as its next key arrives). Here the values move.
        if (members.size() == members.capacity()) {
            WireJson::object_t grown;
            grown.reserve(std::max<size_t>(8, 2 * members.capacity()));
            for (auto &member : members)
                grown.emplace_back(member.first, std::move(member.second));
            members.swap(grown);
        }
        m_slot = &members[name];
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

    WireJson take() { return std::move(m_root); }

private:
    size_t lexedOffset() const { return size_t(*m_cursor - m_lexed); }

    // Containers still open keep their place: only the innermost one grows.
    WireJson *put(WireJson &&value) {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        WireJson *parent = m_open.back();
        if (parent->is_array()) {
            parent->push_back(std::move(value));
            return &parent->back();
        }
        *m_slot = std::move(value);
        return m_slot;
    }
    bool place(WireJson &&value) {
        put(std::move(value));
        return true;
    }
    bool open(WireJson &&container) {
        m_open.push_back(put(std::move(container)));
        return true;
    }
    bool close() {
        m_open.pop_back();
        return true;
    }

    std::string_view m_text;
    const std::vector<LongString> &m_longStrings;
    size_t m_next = 0;
    const char *m_lexed;
    const char *const *m_cursor;
    WireJson m_root;
    std::vector<WireJson *> m_open;
    WireJson *m_slot = nullptr;
};

// False when the text is not UTF-8 (the library then says so).
bool writeString(const std::string &text, QByteArray &out) {
    const auto *data = reinterpret_cast<const unsigned char *>(text.data());
    const size_t size = text.size();
    out += '"';
    size_t run = 0;
    size_t at = 0;
    while (at < size) {
        while (at < size && kPlain[data[at]])
            ++at;
        if (at >= size) break;
        const unsigned char c = data[at];
        if (c >= 0x80) {
            const size_t length = utf8Length(data + at, size - at);
            if (length == 0) return false;
            at += length;
            continue;
        }
        out.append(text.data() + run, qsizetype(at - run));
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            char escaped[7];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
            out += escaped;
        }
        }
        run = ++at;
    }
    out.append(text.data() + run, qsizetype(size - run));
    out += '"';
    return true;
}

// About what `write` makes of `value` (escapes aside), so that the text is allocated once
// rather than grown through copies.
qsizetype writtenSizeOf(const WireJson &value) {
    switch (value.type()) {
    case WireJson::value_t::object: {
        qsizetype size = 2;
        for (auto it = value.begin(); it != value.end(); ++it)
            size += qsizetype(it.key().size()) + 4 + writtenSizeOf(it.value());
        return size;
    }
    case WireJson::value_t::array: {
        qsizetype size = 2;
        for (const WireJson &element : value)
            size += 1 + writtenSizeOf(element);
        return size;
    }
    case WireJson::value_t::string:
        return qsizetype(value.get_ref<const std::string &>().size()) + 2;
    default:
        return 24;
    }
}

// False for what the library writes its own way (a string that is not UTF-8, binary values).
bool write(const WireJson &value, QByteArray &out) {
    switch (value.type()) {
    case WireJson::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ',';
            first = false;
            if (!writeString(it.key(), out)) return false;
            out += ':';
            if (!write(it.value(), out)) return false;
        }
        out += '}';
        return true;
    }
    case WireJson::value_t::array: {
        out += '[';
        bool first = true;
        for (const WireJson &element : value) {
            if (!first) out += ',';
            first = false;
            if (!write(element, out)) return false;
        }
        out += ']';
        return true;
    }
    case WireJson::value_t::string:
        return writeString(value.get_ref<const std::string &>(), out);
    case WireJson::value_t::binary:
    case WireJson::value_t::discarded:
        return false;
    default:
        out += QByteArray::fromStdString(value.dump());
        return true;
    }
}

} // namespace

WireJson WireJsonCodec::decode(std::string_view text) {
    const std::vector<LongString> found = longStrings(text);
    if (found.empty()) {
        DomBuilder builder(text, found, text.data(), nullptr);
        if (!WireJson::sax_parse(text.begin(), text.end(), &builder))
            return WireJson(WireJson::value_t::discarded);
        return builder.take();
    }
    std::string lexed;
    lexed.reserve(text.size() - (found.back().from - found.back().lexed) - found.back().length);
    size_t copied = 0;
    for (const LongString &string : found) {
        lexed.append(text.substr(copied, string.from - copied));
        copied = string.from + string.length;
    }
    lexed.append(text.substr(copied));

    const char *cursor = lexed.data();
    DomBuilder builder(text, found, lexed.data(), &cursor);
    const CountingIterator first(lexed.data(), &cursor);
    const CountingIterator last(lexed.data() + lexed.size(), &cursor);
    if (!WireJson::sax_parse(first, last, &builder)) return WireJson(WireJson::value_t::discarded);
    return builder.take();
}

QByteArray WireJsonCodec::encode(const WireJson &json) {
    QByteArray out;
    const qsizetype size = writtenSizeOf(json);
    out.reserve(size + size / 16);
    if (write(json, out)) return out;
    return QByteArray::fromStdString(json.dump());
}
