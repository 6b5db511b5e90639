#include "features/knowledge_base/domain/document/content_preview.h"

#include "features/knowledge_base/domain/database/db_number_value.h"
#include "features/knowledge_base/domain/document/content_json_parser.h"
#include "features/knowledge_base/domain/document/document_enums.h"
#include "features/knowledge_base/domain/document/json_string_scan.h"
#include "features/knowledge_base/domain/document/json_text.h"
#include "features/knowledge_base/domain/document/json_token_reader.h"
#include "features/knowledge_base/domain/document/knowledge_content_utils.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace KnowledgeContentUtils {

namespace {

using json_scan::appendDecoded;
using json_scan::appendUtf16Of;
using json_scan::decodesTo;
using json_scan::JsonString;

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

// Where a container stands in the page's text, which is gathered from blocks at any depth and from
// the canvas: what its members or elements hold.
enum class Shape : std::uint8_t {
    none,
    root,
    block,
    blockList,
    columnList,
    column,
    cellRows,
    cellRow,
    databaseRows,
    databaseRow,
    databaseColumns,
    databaseColumn,
    databaseValues,
    databaseCell,
    canvas,
    nodeList,
    node,
    edgeList,
    edge
};
// The members the page's text reads; each is a bit of `Level::seenKeys`.
enum class TextKey : std::uint8_t {
    other,
    type,
    text,
    code,
    title,
    cachedTitle,
    children,
    columns,
    cells,
    rows,
    id,
    values,
    blocks,
    canvas,
    nodes,
    edges,
    kind,
    block,
    label
};
// A block's kind as far as its text goes; `pending` until its "type" is read.
enum class TextKind : std::uint8_t { pending, none, text, code, pageRef, toggle, columns, table, database };
// A canvas node's kind as far as its text goes.
enum class NodeKind : std::uint8_t { pending, none, block, shape };
// The page's texts come in this order whatever the order of their members: blocks, then the
// canvas's nodes, then its edges.
enum class Lines : std::uint8_t { blocks, nodes, edges };

struct Level {
    Role role;
    bool isObject;
    Shape shape = Shape::none;
    Lines lines = Lines::blocks;
    TextKey textKey = TextKey::other; // of the member being read
    TextKind textKind = TextKind::pending;
    NodeKind nodeKind = NodeKind::pending;
    bool containerSeen = false;  // a toggle's children, a database's rows or a row's values were read
    bool readBeforeKind = false; // a member the text reads came before the block's or node's kind
    bool cellShown = false;      // of a row's value being read: its column shows it as text
    std::uint32_t seenKeys = 0;
};

// A column of this type shows its cells as text: text and number columns, and a type this version
// does not know, which reads as text.
bool showsAsText(const JsonString &type) {
    const auto kind = enumFromName<DbPropertyType>(json_scan::utf16Of(type));
    return !kind || *kind == DbPropertyType::text || *kind == DbPropertyType::number;
}

TextKind textKindOf(const JsonString *type) {
    if (!type) return TextKind::none;
    if (decodesTo(*type, "text") || decodesTo(*type, "callout")) return TextKind::text;
    if (decodesTo(*type, "code")) return TextKind::code;
    if (decodesTo(*type, "page_ref")) return TextKind::pageRef;
    if (decodesTo(*type, "toggle")) return TextKind::toggle;
    if (decodesTo(*type, "column_container")) return TextKind::columns;
    if (decodesTo(*type, "table")) return TextKind::table;
    if (decodesTo(*type, "database")) return TextKind::database;
    return TextKind::none;
}

// One pass over the content that checks it as the JSON library would and keeps only what the
// lists read: which blocks of the root's list are text blocks and their texts, for the preview,
// and the text of every block at any depth and of the canvas, for search. The page's text is
// read in the order of its bytes; where that order or a repeated member would make it differ
// from what getSearchText reads, the pass leaves the text to it.
class ListedTextScan : private json_scan::JsonTokenReader {
public:
    explicit ListedTextScan(std::string_view text) : JsonTokenReader(text) {}

    ListedTextsInOnePass run() {
        skipSpace();
        if (m_p == m_end || *m_p != '{') return {};
        if (!document()) return {};
        return {preview(), takeSearchText()};
    }

private:
    std::optional<QString> takeSearchText() {
        if (m_tooDeep) return QString();
        if (m_textLeft) return std::nullopt;
        QString text;
        for (QString &part : m_lines) {
            if (part.isEmpty()) continue;
            if (text.isEmpty()) {
                text = std::move(part);
            } else {
                text += u'\n';
                text += part;
            }
        }
        // A listed page keeps its text for as long as the program runs: not the room it grew in.
        text.squeeze();
        return text;
    }

    ContentResult<QString> preview() const {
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
        // Most previews have no markup and come back as the string the pass grew: a listed page
        // keeps its preview, not the room it grew in.
        QString preview = stripMarkdown(m_texts);
        preview.squeeze();
        return preview;
    }

    enum class Blocks : std::uint8_t { missing, list, notList };
    enum class Text : std::uint8_t { missing, string, other };

    // False where the library would fail, or where only it can tell.
    bool document() {
        for (;;) {
            skipSpace();
            if (m_p == m_end) return false;
            m_valueBegin = m_p;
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
                scalarValue();
                break;
            case 'f':
                if (!literal("false")) return false;
                scalarValue();
                break;
            case 'n':
                if (!literal("null")) return false;
                scalarValue();
                break;
            default:
                if (!number()) return false;
                scalarValue();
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
        textMember(m_levels.back(), name);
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
        Level level{Role::root, isObject, Shape::root};
        if (!m_levels.empty()) {
            const Value value = isObject ? Value::object : Value::array;
            valueStarts(value, nullptr);
            role = roleOf(m_levels.back().role, isObject);
            level = {role, isObject, textValue(value, nullptr), m_levels.back().lines};
            if (level.shape == Shape::nodeList) level.lines = Lines::nodes;
            if (level.shape == Shape::edgeList) level.lines = Lines::edges;
            if (level.shape == Shape::databaseCell) m_cellBegin = m_valueBegin;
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
            m_blockLines = level.lines;
            m_blockLinesBefore = m_lines[size_t(level.lines)].size();
            m_inBlock = true;
            break;
        case Role::inBlock:
            m_blockDeepest = std::max(m_blockDeepest, depth - m_blockDepth + 1);
            break;
        default:
            if (depth > kMaxOutsideBlockDepth) m_tooDeep = true;
        }
        m_levels.push_back(level);
    }

    void close() {
        const Role role = m_levels.back().role;
        const Shape shape = m_levels.back().shape;
        m_levels.pop_back();
        if (shape == Shape::databaseColumn) endColumn();
        // A list or an object in a text cell shows as its JSON, which the library writes.
        if (shape == Shape::databaseCell) addCellText(m_cellBegin);
        if (role == Role::block) endBlock();
    }

    // What a value means where it starts, before its contents.
    void valueStarts(Value value, const JsonString *string) {
        const Role role = m_levels.back().role;
        if (role == Role::root && m_key == Key::blocks) {
            // The last "blocks" of the root is the one the reader keeps.
            m_blocks = value == Value::array ? Blocks::list : Blocks::notList;
            m_texts.truncate(0);
            m_wrongText = false;
            m_lines[size_t(Lines::blocks)].truncate(0);
        } else if (role == Role::root && m_key == Key::canvas) {
            m_lines[size_t(Lines::nodes)].truncate(0);
            m_lines[size_t(Lines::edges)].truncate(0);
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
        // Such a block is kept as its text (below), so its strings are not decoded for nothing.
        if (!m_inBlock || !m_blockHuge) textValue(Value::string, &string);
    }

    void scalarValue() {
        valueStarts(Value::scalar, nullptr);
        textValue(Value::scalar, nullptr);
    }

    // The text reads this member of an object whose shape has members it reads.
    void textMember(Level &level, const JsonString &name) {
        level.textKey = TextKey::other;
        if (level.shape == Shape::none || m_textLeft) return;
        if (level.shape == Shape::databaseValues) return cellMember(level, name);
        level.textKey = textKeyOf(level.shape, name);
        if (level.textKey == TextKey::other) return;
        const std::uint32_t bit = 1u << unsigned(level.textKey);
        // The reader keeps the last of a repeated member, which the bytes give too late; the
        // root's lines start again with each (see valueStarts).
        if ((level.seenKeys & bit) && level.shape != Shape::root) leaveText();
        level.seenKeys |= bit;
        const TextKey key = level.textKey;
        if (level.shape == Shape::block) {
            // A block's kind decides what its members mean: members before it are left unread,
            // and if it then has a text, to the reader.
            if (key != TextKey::type && level.textKind == TextKind::pending) level.readBeforeKind = true;
            // The title of a toggle or a database comes before the texts of what it holds, and a
            // database's columns before the rows whose cells they tell apart.
            if (key == TextKey::title && level.containerSeen) leaveText();
            if (key == TextKey::columns && level.textKind == TextKind::database && level.containerSeen)
                leaveText();
            if ((key == TextKey::children && level.textKind == TextKind::toggle) ||
                (key == TextKey::rows && level.textKind == TextKind::database))
                level.containerSeen = true;
        }
        if (level.shape == Shape::node && key != TextKey::kind && level.nodeKind == NodeKind::pending)
            level.readBeforeKind = true;
        // A row's title comes before its cells.
        if (level.shape == Shape::databaseRow) {
            if (key == TextKey::cachedTitle && level.containerSeen) leaveText();
            if (key == TextKey::values) level.containerSeen = true;
        }
    }

    // A member of a row's values: a column's id. Where the reader would keep the last of a
    // repeated one in the first one's place, the text is left to it.
    void cellMember(Level &level, const JsonString &name) {
        m_decoded.clear();
        appendDecoded(m_decoded, name);
        level.cellShown = m_shownColumns.contains(m_decoded);
        if (!m_cellKeys.insert(m_decoded).second) leaveText();
    }

    // A column of a database: its cells show as text when it is a text or a number column, and
    // not the first, whose cells are the rows' titles.
    void endColumn() {
        const bool first = m_columnCount++ == 0;
        if (first || !m_columnId || !m_columnShown) return;
        m_shownColumns.insert(*std::move(m_columnId));
    }

    // The text is left to the reader; inside a block that the reader keeps as its stored text
    // after all (see endBlock), that block's text does not count.
    void leaveText() {
        if (m_inBlock) {
            m_textLeftInBlock = true;
        } else {
            m_textLeft = true;
        }
    }

    static TextKey textKeyOf(Shape shape, const JsonString &name) {
        const auto one = [&](std::string_view word, TextKey key) {
            return decodesTo(name, word) ? key : TextKey::other;
        };
        switch (shape) {
        case Shape::root:
            if (decodesTo(name, "blocks")) return TextKey::blocks;
            return one("canvas", TextKey::canvas);
        case Shape::block: {
            static constexpr std::pair<std::string_view, TextKey> kMembers[] = {
                {"type", TextKey::type},
                {"text", TextKey::text},
                {"code", TextKey::code},
                {"title", TextKey::title},
                {"cachedTitle", TextKey::cachedTitle},
                {"children", TextKey::children},
                {"columns", TextKey::columns},
                {"cells", TextKey::cells},
                {"rows", TextKey::rows}};
            for (const auto &[word, key] : kMembers)
                if (decodesTo(name, word)) return key;
            return TextKey::other;
        }
        case Shape::column:
            return one("blocks", TextKey::blocks);
        case Shape::databaseRow:
            if (decodesTo(name, "cachedTitle")) return TextKey::cachedTitle;
            return one("values", TextKey::values);
        case Shape::databaseColumn:
            if (decodesTo(name, "id")) return TextKey::id;
            return one("type", TextKey::type);
        case Shape::canvas:
            if (decodesTo(name, "nodes")) return TextKey::nodes;
            return one("edges", TextKey::edges);
        case Shape::node:
            if (decodesTo(name, "kind")) return TextKey::kind;
            if (decodesTo(name, "text")) return TextKey::text;
            return one("block", TextKey::block);
        case Shape::edge:
            return one("label", TextKey::label);
        default:
            return TextKey::other;
        }
    }

    // What a value adds to the page's text where it starts; for a container, its shape.
    Shape textValue(Value value, const JsonString *string) {
        if (m_textLeft) return Shape::none;
        Level &level = m_levels.back();
        const bool isList = value == Value::array;
        const bool isObject = value == Value::object;
        const TextKey key = level.textKey;
        switch (level.shape) {
        case Shape::root:
            if (key == TextKey::blocks && isList) return Shape::blockList;
            if (key == TextKey::canvas && isObject) return Shape::canvas;
            return Shape::none;
        case Shape::block:
            switch (key) {
            case TextKey::type:
                level.textKind = textKindOf(string);
                if (level.readBeforeKind && level.textKind != TextKind::none) leaveText();
                if (level.textKind == TextKind::database) m_shownColumns.clear();
                return Shape::none;
            case TextKey::text:
                if (level.textKind == TextKind::text) addLine(string);
                return Shape::none;
            case TextKey::code:
                if (level.textKind == TextKind::code) addLine(string);
                return Shape::none;
            case TextKey::title:
                if (level.textKind == TextKind::toggle || level.textKind == TextKind::database)
                    addLine(string);
                return Shape::none;
            case TextKey::cachedTitle:
                if (level.textKind == TextKind::pageRef) addLine(string);
                return Shape::none;
            case TextKey::children:
                return level.textKind == TextKind::toggle && isList ? Shape::blockList : Shape::none;
            case TextKey::columns:
                if (level.textKind == TextKind::database && isList) {
                    m_columnCount = 0;
                    return Shape::databaseColumns;
                }
                return level.textKind == TextKind::columns && isList ? Shape::columnList : Shape::none;
            case TextKey::cells:
                return level.textKind == TextKind::table && isList ? Shape::cellRows : Shape::none;
            case TextKey::rows:
                return level.textKind == TextKind::database && isList ? Shape::databaseRows : Shape::none;
            default:
                return Shape::none;
            }
        case Shape::blockList:
            return isObject ? Shape::block : Shape::none;
        case Shape::columnList:
            return isObject ? Shape::column : Shape::none;
        case Shape::column:
            return key == TextKey::blocks && isList ? Shape::blockList : Shape::none;
        case Shape::cellRows:
            return isList ? Shape::cellRow : Shape::none;
        case Shape::cellRow:
            // A cell that is no text reads as its JSON, which only the reader writes alike.
            if (string) {
                addLine(string);
            } else {
                leaveText();
            }
            return Shape::none;
        case Shape::databaseRows:
            return isObject ? Shape::databaseRow : Shape::none;
        case Shape::databaseRow:
            if (key == TextKey::cachedTitle) addLine(string);
            if (key == TextKey::values && isObject) {
                m_cellKeys.clear();
                return Shape::databaseValues;
            }
            return Shape::none;
        case Shape::databaseColumns:
            if (!isObject) return Shape::none;
            m_columnId.reset();
            m_columnShown = true;
            return Shape::databaseColumn;
        case Shape::databaseColumn:
            if (key == TextKey::id) {
                m_columnId.reset();
                if (string) {
                    m_columnId.emplace();
                    appendDecoded(*m_columnId, *string);
                }
            }
            // A missing or unknown type is text; one of the wrong kind is no column the reader reads.
            if (key == TextKey::type) m_columnShown = string && showsAsText(*string);
            return Shape::none;
        case Shape::databaseValues:
            if (!level.cellShown) return Shape::none;
            if (string) {
                addLine(string);
            } else if (value == Value::scalar) {
                addCellText(m_valueBegin);
            } else {
                return Shape::databaseCell;
            }
            return Shape::none;
        case Shape::databaseCell:
            return Shape::none;
        case Shape::canvas:
            if (key == TextKey::nodes && isList) return Shape::nodeList;
            if (key == TextKey::edges && isList) return Shape::edgeList;
            return Shape::none;
        case Shape::nodeList:
            return isObject ? Shape::node : Shape::none;
        case Shape::node:
            if (key == TextKey::kind) {
                level.nodeKind = !string                       ? NodeKind::none
                                 : decodesTo(*string, "block") ? NodeKind::block
                                 : decodesTo(*string, "shape") ? NodeKind::shape
                                                               : NodeKind::none;
                if (level.readBeforeKind && level.nodeKind != NodeKind::none) leaveText();
            }
            if (key == TextKey::text && level.nodeKind == NodeKind::shape) addLine(string);
            return key == TextKey::block && isObject && level.nodeKind == NodeKind::block ? Shape::block
                                                                                          : Shape::none;
        case Shape::edgeList:
            return isObject ? Shape::edge : Shape::none;
        case Shape::edge:
            if (key == TextKey::label) addLine(string);
            return Shape::none;
        case Shape::none:
            return Shape::none;
        }
        return Shape::none;
    }

    // A text that is not empty as UTF-16 is a line; anything but a string adds nothing.
    void addLine(const JsonString *string) {
        if (!string) return;
        const Lines where = m_levels.back().lines;
        QString &lines = m_lines[size_t(where)];
        const qsizetype before = lines.size();
        if (before > 0) lines += u'\n';
        const qsizetype start = lines.size();
        appendUtf16Of(lines, *string, m_decoded);
        if (lines.size() == start) {
            lines.truncate(before);
            m_lastLine = {string->begin, where, before, 0};
            return;
        }
        m_lastLine = {string->begin, where, start, lines.size() - start};
    }

    // A cell that is no string, from `begin` to here, as the table shows it.
    void addCellText(const char *begin) {
        // The reader keeps such a block as its text: its lines go (see endBlock).
        if (m_blockHuge || m_blockDeepest > kMaxBlockDepth) return;
        const Json value = Json::parse(begin, m_p, nullptr, false);
        if (value.is_discarded()) return leaveText();
        const QString text = DbNumberValue::display(&value);
        if (text.isEmpty()) return;
        QString &lines = m_lines[size_t(m_levels.back().lines)];
        if (!lines.isEmpty()) lines += u'\n';
        const qsizetype start = lines.size();
        lines += text;
        m_lastLine = {nullptr, m_levels.back().lines, start, lines.size() - start};
    }

    void endBlock() {
        m_inBlock = false;
        // The reader keeps such a block as its text: neither its preview nor its lines are read.
        if (m_blockDeepest > kMaxBlockDepth || m_blockHuge) {
            m_lines[size_t(m_blockLines)].truncate(m_blockLinesBefore);
            m_textLeftInBlock = false;
            return;
        }
        if (std::exchange(m_textLeftInBlock, false)) m_textLeft = true;
        if (!m_blockListed || !m_typeIsText) return;
        if (m_text == Text::other) m_wrongText = true;
        if (m_text != Text::string) return;
        // A text block's text is most often the last line of the page's text too: copied from there.
        const qsizetype before = m_texts.size();
        if (before > 0) m_texts += u' ';
        const qsizetype start = m_texts.size();
        if (m_lastLine.begin == m_textValue.begin) {
            m_texts +=
                QStringView(m_lines[size_t(m_lastLine.lines)]).sliced(m_lastLine.start, m_lastLine.length);
        } else {
            appendUtf16Of(m_texts, m_textValue, m_decoded);
        }
        if (m_texts.size() == start) m_texts.truncate(before);
    }

    std::vector<Level> m_levels;
    Key m_key = Key::other; // of the innermost object's member being read
    bool m_tooDeep = false;
    Blocks m_blocks = Blocks::missing;
    // The root list's text blocks' texts, a space between each two.
    QString m_texts;
    bool m_wrongText = false;
    // The block open now: blocks never hold blocks.
    int m_blockDepth = 0;
    int m_blockDeepest = 0; // relative: the block itself is 1
    bool m_blockHuge = false;
    bool m_blockListed = false; // in the root's list, not on the canvas
    bool m_typeIsText = false;
    Text m_text = Text::missing;
    JsonString m_textValue;
    // The page's text so far, by where it stands, a newline between each two lines; what the
    // open block added starts at `m_blockLinesBefore` of `m_blockLines`.
    std::array<QString, 3> m_lines;
    Lines m_blockLines = Lines::blocks;
    qsizetype m_blockLinesBefore = 0;
    // The last line made, by where its string starts in the content, and where it stands.
    struct LastLine {
        const char *begin = nullptr;
        Lines lines = Lines::blocks;
        qsizetype start = 0;
        qsizetype length = 0;
    };
    LastLine m_lastLine;
    // What an escaped string decodes to, made once for them all.
    std::string m_decoded;
    bool m_inBlock = false;
    bool m_textLeft = false; // to getSearchText
    bool m_textLeftInBlock = false;
    // Where the value being read starts, and the cell that is a list or an object.
    const char *m_valueBegin = nullptr;
    const char *m_cellBegin = nullptr;
    // The database being read: the ids of its columns whose cells show as text, the column being
    // read and how many came before it, and the columns named in the row being read.
    std::unordered_set<std::string> m_shownColumns;
    std::optional<std::string> m_columnId;
    bool m_columnShown = true;
    int m_columnCount = 0;
    std::unordered_set<std::string> m_cellKeys;
};

} // namespace

ListedTextsInOnePass listedTextsOfStoredContentInOnePass(std::string_view utf8) {
    return ListedTextScan(utf8).run();
}

ListedTexts listedTextsOfStoredContent(std::string_view utf8) {
    auto texts = listedTextsOfStoredContentInOnePass(utf8);
    if (texts.preview && texts.searchText) return {*std::move(texts.preview), *std::move(texts.searchText)};
    const QString content = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    return {texts.preview ? *std::move(texts.preview) : getContentPreview(content),
            texts.searchText ? *std::move(texts.searchText) : getSearchText(content)};
}

std::optional<ContentResult<QString>> previewOfStoredContentInOnePass(std::string_view utf8) {
    return listedTextsOfStoredContentInOnePass(utf8).preview;
}

ContentResult<QString> previewOfStoredContent(std::string_view utf8) {
    if (auto preview = previewOfStoredContentInOnePass(utf8)) return *std::move(preview);
    return getContentPreview(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

} // namespace KnowledgeContentUtils
