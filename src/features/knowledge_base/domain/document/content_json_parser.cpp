#include "features/knowledge_base/domain/document/content_json_parser.h"

#include <iterator>

namespace {

// Walks the input like a pointer but publishes how far the lexer has read, so the handler
// knows where each block's text starts and ends.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char *;
    using reference = const char &;

    CountingIterator(const char *p, const char **cursor) : m_p(p), m_cursor(cursor) {}
    reference operator*() const { return *m_p; }
    CountingIterator &operator++() {
        *m_cursor = ++m_p;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator old = *this;
        ++*this;
        return old;
    }
    bool operator==(const CountingIterator &other) const { return m_p == other.m_p; }
    bool operator!=(const CountingIterator &other) const { return m_p != other.m_p; }

private:
    const char *m_p;
    const char **m_cursor;
};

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

    Handler(std::string_view text, const char **cursor, bool rootIsBlock)
        : m_text(text), m_cursor(cursor), m_rootIsBlock(rootIsBlock) {}

    bool null() { return scalar(Json()); }
    bool boolean(bool value) { return scalar(Json(value)); }
    bool number_integer(number_integer_t value) { return scalar(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return scalar(Json(value)); }
    bool number_float(number_float_t value, const string_t &) { return scalar(Json(value)); }
    bool binary(binary_t &) { return true; }

    bool string(string_t &value) {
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
        m_frames.push_back({value, size_t(*m_cursor - m_text.data()) - 1, depth, depth, role, block});
        return true;
    }

    bool close() {
        Frame frame = std::move(m_frames.back());
        m_frames.pop_back();
        if (frame.role == Role::block &&
            (frame.deepest - frame.depth + 1 > kMaxBlockDepth || frame.hugeString)) {
            const size_t end = size_t(*m_cursor - m_text.data());
            m_rawBlocks.push_back({std::string(m_text.substr(frame.start, end - frame.start)), frame.id});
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
    const char *cursor = text.data();
    Handler handler(text, &cursor, rootIsBlock);
    const CountingIterator first(text.data(), &cursor);
    const CountingIterator last(text.data() + text.size(), &cursor);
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
