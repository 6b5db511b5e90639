/*
 * Turns stored page content into plain text, once for a preview and once for search. Both ways
 * skip leading white space and look at the first character: a brace sends the content to the JSON
 * parser, anything else is taken as the older plain form, and so is text that starts with a brace
 * but fails on its syntax. The preview joins top-level text blocks and reports content of the
 * wrong shape, while search walks blocks and canvas recursively and passes over what it cannot
 * use.
 */
#include "features/knowledge_base/domain/document/knowledge_content_utils.h"

#include "features/knowledge_base/domain/database/db_number_value.h"
#include "features/knowledge_base/domain/document/block_helpers.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/content_json_parser.h"
#include "features/knowledge_base/domain/document/document_enums.h"

#include <QRegularExpression>

#include <set>
#include <string>

namespace {

// The page's text read from its JSON as it stands: a value of the wrong kind adds nothing where
// the document reader would refuse the whole page. Blocks kept as text (binary here) add nothing.
class JsonTextLines {
public:
    // In the order of the walk and without empty texts. An element is one whole value, so it may
    // hold line feeds of its own.
    QStringList lines;

    void string(const Json &object, std::string_view key) {
        const auto value = object.find(key);
        if (value == object.end() || !value->is_string()) return;
        QString text = json_text::fromUtf8(value->get_ref<const std::string &>());
        if (!text.isEmpty()) lines.append(std::move(text));
    }

    // Works in turns with block(), which comes back here for a toggle's children and a column's
    // blocks, so nesting in the page becomes call depth.
    void blocks(const Json &object, std::string_view key) {
        const auto list = object.find(key);
        if (list == object.end() || !list->is_array()) return;
        for (const auto &element : *list)
            block(element);
    }

    // Types are matched by their stored names, and one without a branch here adds nothing: a new
    // kind of block with text of its own needs a branch before search can find it.
    void block(const Json &block) {
        if (!block.is_object()) return;
        const auto typeValue = block.find("type");
        if (typeValue == block.end() || !typeValue->is_string()) return;
        const std::string &type = typeValue->get_ref<const std::string &>();
        if (type == "text" || type == "callout") {
            string(block, "text");
        } else if (type == "code") {
            string(block, "code");
        } else if (type == "page_ref") {
            string(block, "cachedTitle");
        } else if (type == "toggle") {
            string(block, "title");
            blocks(block, "children");
        } else if (type == "column_container") {
            for (const Json *column : objectsIn(block, "columns"))
                blocks(*column, "blocks");
        } else if (type == "table") {
            for (const Json *row : listOf(block, "cells")) {
                if (!row->is_array()) continue;
                // A cell that is no text reads as its JSON, as the table shows it.
                for (const auto &cell : *row) {
                    // A string cell gives its bare value, since dumping it would add quotes and
                    // escapes. The number 160.0 gives 160.0 and a null gives the word null.
                    QString text = json_text::fromUtf8(cell.is_string() ? cell.get_ref<const std::string &>()
                                                                        : json_text::dump(cell));
                    if (!text.isEmpty()) lines.append(std::move(text));
                }
            }
        } else if (type == "database") {
            string(block, "title");
            // Worked out once for the database, so that each cell below costs one lookup by its
            // column id.
            const std::set<std::string> shown = columnsShownAsText(block);
            for (const Json *row : objectsIn(block, "rows")) {
                // The title is taken from the row itself; the first column is left out of the
                // shown set, so its cell does not add the title a second time.
                string(*row, "cachedTitle");
                const auto values = row->find("values");
                if (values == row->end() || !values->is_object()) continue;
                // Cells come in the order the row stores them, which need not be the order of the
                // columns.
                for (auto cell = values->begin(); cell != values->end(); ++cell) {
                    if (!shown.contains(cell.key())) continue;
                    QString text = DbNumberValue::display(&cell.value());
                    if (!text.isEmpty()) lines.append(std::move(text));
                }
            }
        }
    }

    void canvas(const Json &scene) {
        for (const Json *node : objectsIn(scene, "nodes")) {
            const auto kind = node->find("kind");
            if (kind == node->end() || !kind->is_string()) continue;
            if (*kind == "block") {
                if (const auto card = node->find("block"); card != node->end()) block(*card);
            } else if (*kind == "shape") {
                string(*node, "text");
            }
        }
        // Edge labels follow the texts of all nodes, wherever the two lists stand in the scene's
        // JSON.
        for (const Json *edge : objectsIn(scene, "edges"))
            string(*edge, "label");
    }

private:
    // The ids of a database's columns whose cells show as text: text and number columns (a missing
    // or unknown type reads as text), past the first, whose cells are the rows' titles.
    static std::set<std::string> columnsShownAsText(const Json &database) {
        std::set<std::string> shown;
        const std::vector<const Json *> columns = objectsIn(database, "columns");
        // Entries that are not objects are already gone, so the column skipped is the first real
        // one: of a number, column a and column b, only b is looked at.
        for (size_t i = 1; i < columns.size(); ++i) {
            const auto id = columns[i]->find("id");
            if (id == columns[i]->end() || !id->is_string()) continue;
            const auto type = columns[i]->find("type");
            // A missing type, or a name the enum does not know, falls through to the insert. A
            // type that is not a string leaves the column out.
            if (type != columns[i]->end()) {
                if (!type->is_string()) continue;
                const auto kind =
                    enumFromName<DbPropertyType>(json_text::fromUtf8(type->get_ref<const std::string &>()));
                if (kind && *kind != DbPropertyType::text && *kind != DbPropertyType::number) continue;
            }
            shown.insert(id->get_ref<const std::string &>());
        }
        return shown;
    }

    // The pointers lead into the given object, so they hold only while the parsed JSON lives
    // unchanged. A missing key or a value that is no array gives an empty list.
    static std::vector<const Json *> listOf(const Json &object, std::string_view key) {
        std::vector<const Json *> elements;
        const auto list = object.find(key);
        if (list == object.end() || !list->is_array()) return elements;
        for (const auto &element : *list)
            elements.push_back(&element);
        return elements;
    }

    static std::vector<const Json *> objectsIn(const Json &object, std::string_view key) {
        std::vector<const Json *> objects = listOf(object, key);
        std::erase_if(objects, [](const Json *element) { return !element->is_object(); });
        return objects;
    }
};

// Older plain text as the document reader reads it: its paragraphs and its tables' cells.
QString legacySearchText(const QString &content) {
    // Content the reader refuses gives an empty string, the same as a page without text.
    const auto document = BlockSerializer::deserialize(content);
    return document ? textLinesOf(**document).join(u'\n') : QString();
}

} // namespace

namespace KnowledgeContentUtils {

// The line feeds go last and each run becomes one space: a heading "## Plan", an empty line and
// "**Buy** `milk`" come out as "Plan Buy milk". The patterns are built on the first call and kept.
QString stripMarkdown(const QString &text) {
    static const QRegularExpression headings(QStringLiteral("#+ "));
    static const QRegularExpression bold(QStringLiteral("\\*\\*([^*]+)\\*\\*"));
    static const QRegularExpression code(QStringLiteral("`([^`]+)`"));
    static const QRegularExpression lineFeeds(QStringLiteral("\n+"));
    QString result = text;
    result.remove(headings);
    result.replace(bold, QStringLiteral("\\1"));
    result.replace(code, QStringLiteral("\\1"));
    result.replace(lineFeeds, QStringLiteral(" "));
    return result.trimmed();
}

ContentResult<QString> getContentPreview(const QString &content) {
    qsizetype start = 0;
    while (start < content.size() && json_text::isWhiteSpace(content[start]))
        ++start;
    // Empty content and content of nothing but white space also go this way and give an empty
    // preview.
    if (start == content.size() || content[start] != u'{') return stripMarkdown(content);
    // Kept in a variable because the parser is given only a view of these bytes.
    const QByteArray utf8 = QStringView(content).mid(start).toUtf8();
    const auto json = parseContentJson(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!json) {
        // Older plain text may itself begin with a brace, so a syntax error means plain text here,
        // not damage. Any other parse error is reported to the caller.
        if (json.error() == ContentJsonError::syntax) return stripMarkdown(content);
        return std::unexpected(
            UnreadableContent{QStringLiteral("content nests too deep outside its blocks")});
    }
    const auto blocks = json->root.find("blocks");
    // An object without "blocks" is a page with an empty preview; a "blocks" that is no list is an
    // error.
    if (blocks == json->root.end()) return QString();
    if (!blocks->is_array()) return std::unexpected(UnreadableContent{QStringLiteral("no list of blocks")});
    QStringList texts;
    for (const auto &block : *blocks) {
        if (!block.is_object()) continue;
        const auto type = block.find("type");
        // Comparing the JSON value with the word is also false for a type that is no string, so
        // its kind needs no check first.
        if (type == block.end() || *type != "text") continue;
        const auto text = block.find("text");
        if (text == block.end()) continue;
        // A text block without "text" is skipped, but one with a value of another kind fails the
        // whole preview.
        if (!text->is_string())
            return std::unexpected(UnreadableContent{QStringLiteral("\"text\" has the wrong type")});
        QString value = json_text::fromUtf8(text->get_ref<const std::string &>());
        if (!value.isEmpty()) texts.append(std::move(value));
    }
    // Marks are stripped after the join, so a pair may open in one block and close in a later one:
    // "**a" and "b**" give "a b".
    return stripMarkdown(texts.join(u' '));
}

} // namespace KnowledgeContentUtils

namespace KnowledgeContentUtils {

QString getSearchText(const QString &content) {
    qsizetype start = 0;
    while (start < content.size() && json_text::isWhiteSpace(content[start]))
        ++start;
    if (start == content.size() || content[start] != u'{') return legacySearchText(content);
    const QByteArray utf8 = QStringView(content).mid(start).toUtf8();
    const auto json = parseContentJson(std::string_view(utf8.constData(), size_t(utf8.size())));
    // A parse error other than syntax ends in empty text here, where getContentPreview returns an
    // error.
    if (!json) return json.error() == ContentJsonError::syntax ? legacySearchText(content) : QString();
    JsonTextLines text;
    // Blocks come before the canvas, and both add to the same list, so the canvas lines stand
    // last.
    text.blocks(json->root, "blocks");
    if (const auto scene = json->root.find("canvas"); scene != json->root.end() && scene->is_object())
        text.canvas(*scene);
    return text.lines.join(u'\n');
}

} // namespace KnowledgeContentUtils
