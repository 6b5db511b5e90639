#include "features/knowledge_base/domain/document/content_json_parser.h"

#include "core/utils/counting_iterator.h"

#include <cstring>
#include <iterator>

namespace {

// A string too long for a block to hold as a value (a picture's text), left out of what the
// lexer reads: the lexer would copy each of its bytes twice only for the value to be dropped.
struct Elided {
    size_t from;   // its first content byte, in the text
    size_t length; // its content bytes
    size_t lexed;  // where its closing quote stands in what the lexer reads
};

bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Only plain strings (printable ASCII without escapes, which are valid JSON whatever they hold)
// are left out, and never keys, so that the lexer sees the same tokens, values aside, and fails
// where it would fail on the whole text.
std::vector<Elided> longPlainStrings(std::string_view text) {
    std::vector<Elided> found;
    const char *data = text.data();
    const size_t size = text.size();
    size_t removed = 0;
    for (size_t at = 0; at < size;) {
        // Outside strings a quote can only open one.
        const void *quote = std::memchr(data + at, '"', size - at);
        if (!quote) break;
        const size_t from = size_t(static_cast<const char *>(quote) - data) + 1;
        size_t end = from;
        bool plain = true;
        while (end < size && data[end] != '"') {
            const auto c = static_cast<unsigned char>(data[end]);
            if (c == '\\') {
                plain = false;
                end += 2;
                continue;
            }
            if (c < 0x20 || c >= 0x7F) plain = false;
            ++end;
        }
        if (end >= size) break;
        size_t next = end + 1;
        while (next < size && isJsonSpace(data[next]))
            ++next;
        const bool key = next < size && data[next] == ':';
        if (plain && !key && end - from > kMaxBlockStringBytes) {
            found.push_back({from, end - from, from - removed});
            removed += end - from;
        }
        at = end + 1;
    }
    return found;
}

// `skipped`: an element of the blocks list that is not an object, and everything inside it. No
// reader takes anything from it, so it stands as null and no depth bound applies to it.
enum class Role { other, root, blocksList, canvas, nodesList, node, block, skipped };
enum class KeyTag { other, blocks, canvas, nodes, block, id };

struct Frame {
    Json *value;  // null when this subtree is not built
    size_t start; // offset of the opening bracket
    int depth;    // absolute: the root is 1
    int deepest;  // deepest absolute depth within, itself included
    Role role;
    int block; // index of the enclosing block frame, or -1
    KeyTag key = KeyTag::other;
    bool hugeString = false;
    std::optional<std::string> id;
};

class Handler {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // `lexed` is what the lexer reads: `text` without the content of the `elided` strings.
    Handler(std::string_view text, std::string_view lexed, const std::vector<Elided> &elided,
            const char **cursor, bool rootIsBlock)
        : m_text(text), m_lexed(lexed), m_elided(elided), m_cursor(cursor), m_rootIsBlock(rootIsBlock) {}

    bool null() { return scalar(Json()); }
    bool boolean(bool value) { return scalar(Json(value)); }
    bool number_integer(number_integer_t value) { return scalar(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return scalar(Json(value)); }
    bool number_float(number_float_t value, const string_t &) { return scalar(Json(value)); }
    bool binary(binary_t &) { return true; }

    bool string(string_t &value) {
        if (m_nextElided < m_elided.size() && m_elided[m_nextElided].lexed == lexedOffset() - 1)
            return elidedString(m_elided[m_nextElided++]);
        if (!m_frames.empty()) {
            Frame &top = m_frames.back();
            if (top.role == Role::block && top.key == KeyTag::id) top.id = value;
            if (top.block >= 0 && value.size() > kMaxBlockStringBytes) {
                m_frames[size_t(top.block)].hugeString = true;
                return scalar(Json());
            }
        }
        return scalar(Json(std::move(value)));
    }

    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t &name) {
        Frame &top = m_frames.back();
        top.key = tagOf(top.role, name);
        if (top.value) m_slot = &(*top.value)[name];
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) {
        m_syntaxError = true;
        return false;
    }

    bool tooDeep() const { return m_tooDeep; }
    ContentJson take() { return {std::move(m_root), std::move(m_rawBlocks)}; }

private:
    // Where the lexer has read to, in what it reads.
    size_t lexedOffset() const { return size_t(*m_cursor - m_lexed.data()); }
    // The same place in the text.
    size_t textOffset(size_t lexed) const {
        size_t offset = lexed;
        for (const Elided &elided : m_elided) {
            if (elided.lexed > lexed) break;
            offset += elided.length;
        }
        return offset;
    }

    // What `string` does with a value over the bound, taking the value from the text only where it
    // is kept: as an id, or outside blocks.
    bool elidedString(const Elided &elided) {
        const auto content = [&] { return std::string(m_text.substr(elided.from, elided.length)); };
        if (m_frames.empty()) return scalar(Json(content()));
        Frame &top = m_frames.back();
        if (top.role == Role::block && top.key == KeyTag::id) top.id = content();
        if (top.block >= 0) {
            m_frames[size_t(top.block)].hugeString = true;
            return scalar(Json());
        }
        return scalar(Json(content()));
    }

    static KeyTag tagOf(Role role, std::string_view name) {
        switch (role) {
        case Role::root:
            if (name == "blocks") return KeyTag::blocks;
            if (name == "canvas") return KeyTag::canvas;
            return KeyTag::other;
        case Role::canvas:
            return name == "nodes" ? KeyTag::nodes : KeyTag::other;
        case Role::node:
            return name == "block" ? KeyTag::block : KeyTag::other;
        case Role::block:
            return name == "id" ? KeyTag::id : KeyTag::other;
        default:
            return KeyTag::other;
        }
    }

    Role roleOf(bool isObject) const {
        if (m_frames.empty()) return m_rootIsBlock ? Role::block : (isObject ? Role::root : Role::other);
        const Frame &parent = m_frames.back();
        switch (parent.role) {
        case Role::root:
            if (parent.key == KeyTag::blocks && !isObject) return Role::blocksList;
            if (parent.key == KeyTag::canvas && isObject) return Role::canvas;
            return Role::other;
        case Role::blocksList:
            return isObject ? Role::block : Role::skipped;
        case Role::skipped:
            return Role::skipped;
        case Role::canvas:
            return parent.key == KeyTag::nodes && !isObject ? Role::nodesList : Role::other;
        case Role::nodesList:
            return isObject ? Role::node : Role::other;
        case Role::node:
            return parent.key == KeyTag::block && isObject ? Role::block : Role::other;
        default:
            return Role::other;
        }
    }

    // Puts a value into the current container (or makes it the root); null when not built.
    Json *place(Json &&value) {
        if (m_frames.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Json *parent = m_frames.back().value;
        if (!parent) return nullptr;
        if (parent->is_array()) {
            parent->push_back(std::move(value));
            return &parent->back();
        }
        *m_slot = std::move(value);
        return m_slot;
    }

    bool scalar(Json &&value) {
        place(std::move(value));
        return true;
    }

    bool open(bool isObject) {
        const int depth = int(m_frames.size()) + 1;
        const Role role = roleOf(isObject);
        const int block =
            role == Role::block ? int(m_frames.size()) : (m_frames.empty() ? -1 : m_frames.back().block);
        if (role == Role::skipped) {
            if (m_frames.back().role == Role::blocksList) place(Json());
            m_frames.push_back({nullptr, 0, depth, depth, role, -1});
            return true;
        }
        if (block < 0 && depth > kMaxOutsideBlockDepth) {
            m_tooDeep = true;
            return false;
        }
        const int relative =
            block < 0 ? 0 : (role == Role::block ? 1 : depth - m_frames[size_t(block)].depth + 1);
        const bool parentBuilt = m_frames.empty() || m_frames.back().value;
        Json *value = nullptr;
        if (parentBuilt && relative <= kMaxBlockDepth) {
            value = place(isObject ? Json::object() : Json::array());
        }
        m_frames.push_back({value, textOffset(lexedOffset() - 1), depth, depth, role, block});
        return true;
    }

    bool close() {
        Frame frame = std::move(m_frames.back());
        m_frames.pop_back();
        if (frame.role == Role::block &&
            (frame.deepest - frame.depth + 1 > kMaxBlockDepth || frame.hugeString)) {
            const size_t end = textOffset(lexedOffset());
            m_rawBlocks.push_back(
                {std::make_shared<const std::string>(m_text.substr(frame.start, end - frame.start)),
                 frame.id});
            if (frame.value) *frame.value = Json::binary({}, std::uint64_t(m_rawBlocks.size() - 1));
            return true;
        }
        if (!m_frames.empty()) {
            Frame &parent = m_frames.back();
            parent.deepest = std::max(parent.deepest, frame.deepest);
        }
        return true;
    }

    std::string_view m_text;
    std::string_view m_lexed;
    const std::vector<Elided> &m_elided;
    size_t m_nextElided = 0;
    const char **m_cursor;
    bool m_rootIsBlock;
    std::vector<Frame> m_frames;
    Json m_root;
    Json *m_slot = nullptr;
    std::vector<RawBlockSlice> m_rawBlocks;
    bool m_syntaxError = false;
    bool m_tooDeep = false;
};

} // namespace

std::expected<ContentJson, ContentJsonError> parseContentJson(std::string_view text, bool rootIsBlock) {
    const std::vector<Elided> elided = longPlainStrings(text);
    std::string shortened;
    if (!elided.empty()) {
        size_t copied = 0;
        for (const Elided &string : elided) {
            shortened.append(text.substr(copied, string.from - copied));
            copied = string.from + string.length;
        }
        shortened.append(text.substr(copied));
    }
    const std::string_view lexed = elided.empty() ? text : std::string_view(shortened);
    const char *cursor = lexed.data();
    Handler handler(text, lexed, elided, &cursor, rootIsBlock);
    const CountingIterator first(lexed.data(), &cursor);
    const CountingIterator last(lexed.data() + lexed.size(), &cursor);
    const bool parsed = Json::sax_parse(first, last, &handler);
    if (!parsed) {
        // The depth bound stops the read before the text's end, so text that breaks later would
        // pass for valid: only a document the library accepts whole is too deep, anything else is
        // not JSON. The library's parser keeps its own stack, so this pass does not recurse either.
        const bool tooDeep = handler.tooDeep() && Json::accept(text);
        return std::unexpected(tooDeep ? ContentJsonError::tooDeep : ContentJsonError::syntax);
    }
    return handler.take();
}
