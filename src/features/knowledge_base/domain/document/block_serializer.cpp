/*
 * Writes a document as compact JSON and reads it back from either JSON or the older plain text
 * with embedded table markers. Reading chooses by the first character that is not white space and
 * falls back to plain text on a syntax error. JSON that parses but has the wrong shape ends in an
 * error instead. Field errors gather in one JsonFields object, which is checked once the parts
 * have been read.
 */
#include "features/knowledge_base/domain/document/block_serializer.h"

#include "features/knowledge_base/domain/canvas/canvas_scene_json.h"
#include "features/knowledge_base/domain/document/block_json_reader.h"
#include "features/knowledge_base/domain/document/content_json_parser.h"
#include "features/knowledge_base/domain/document/table_block.h"
#include "features/knowledge_base/domain/document/text_block.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace BlockSerializer {

namespace {

DocumentPtr singleParagraph(const QString &text) {
    return EditorDocument::create({TextBlock::create(text)});
}

UnreadableContent unreadable(const QString &reason) {
    return UnreadableContent{reason};
}

// Text between markers becomes paragraphs and each readable marker a table, in order. "a", a
// marker and "b" give three blocks.
ContentResult<DocumentPtr> readLegacy(const QString &text) {
    static const QRegularExpression marker(QStringLiteral("\\[\\[tarnel_table:([A-Za-z0-9+/=]+)\\]\\]"));
    BlockList blocks;
    qsizetype position = 0;
    auto it = marker.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        if (match.capturedStart() > position)
            blocks.append(TextBlock::create(text.mid(position, match.capturedStart() - position)));
        // Moving on before the payload is decoded keeps the marker's text out of the next
        // paragraph, even when a `continue` below skips it.
        position = match.capturedEnd();

        const auto decoded = QByteArray::fromBase64Encoding(match.captured(1).toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) continue;
        // Stateless makes a sequence cut off at the end count as an error instead of waiting for
        // more input.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString payloadText = utf8.decode(*decoded);
        if (utf8.hasError()) continue;
        const std::string payload = json_text::toUtf8(payloadText);
        auto json = parseContentJson(payload, /*rootIsBlock=*/true);
        if (!json) {
            // A payload that is not JSON skips just this marker, while one that is too deep or has
            // the wrong shape fails the whole text.
            if (json.error() == ContentJsonError::syntax) continue;
            return std::unexpected(unreadable(QStringLiteral("a table marker nests too deep")));
        }
        if (!json->root.is_object()) {
            return std::unexpected(unreadable(QStringLiteral("a table marker that is not an object")));
        }
        JsonFields fields(&json->rawBlocks);
        auto table = readTableBlock(json->root, std::nullopt, fields);
        if (!table) return std::unexpected(unreadable(fields.failure()));
        blocks.append(std::move(table));
    }
    if (position < text.size()) blocks.append(TextBlock::create(text.mid(position)));
    // Comes into play when the text held nothing but skipped markers; it is then kept whole as one
    // paragraph.
    if (blocks.isEmpty()) return singleParagraph(text);
    return EditorDocument::create(std::move(blocks));
}

ContentResult<DocumentPtr> readDocument(const ContentJson &json) {
    const Json &root = json.root;
    // `fields` points into `json`, which therefore has to outlive it.
    JsonFields fields(&json.rawBlocks);
    const int version = fields.integer<int>(root, "version", 1);
    const EditorMode mode = fields.enumeration(root, "mode", EditorMode::document);
    const bool showTitle = fields.boolean(root, "showTitle", true);
    const Json *list = JsonFields::find(root, "blocks");
    if (!list || !list->is_array()) return std::unexpected(unreadable(QStringLiteral("no list of blocks")));
    BlockList blocks;
    blocks.reserve(qsizetype(list->size()));
    for (const auto &element : *list) {
        // A binary element is let through as well as an object, since readBlock also takes blocks
        // kept as text.
        if (!element.is_object() && !element.is_binary()) {
            return std::unexpected(unreadable(QStringLiteral("a block that is not an object")));
        }
        BlockPtr block = readBlock(element, fields);
        // Null means `fields` has failed, so the loop stops and the check further down reports the
        // reason.
        if (!block) break;
        blocks.append(std::move(block));
    }
    ScenePtr canvas;
    if (const Json *scene = JsonFields::find(root, "canvas"); scene && scene->is_object() && !fields.failed())
        canvas = readCanvasScene(*scene, fields);
    if (fields.failed()) return std::unexpected(unreadable(fields.failure()));
    // An empty list is valid content, but the document still gets one empty paragraph.
    if (blocks.isEmpty()) blocks.append(TextBlock::create(QString()));
    return EditorDocument::create(
        std::move(blocks),
        {.version = version, .mode = mode, .canvas = std::move(canvas), .showTitle = showTitle});
}

} // namespace

// Values equal to the defaults in readDocument are left out: document mode, a shown title, an
// empty canvas. Changing a default there would change the meaning of pages already stored without
// the key.
std::string serializeUtf8(const EditorDocument &document) {
    std::string out;
    out.reserve(4096);
    out += "{\"version\":";
    json_text::appendInteger(out, document.version());
    if (document.mode() != EditorMode::document) {
        json_text::appendKey(out, "mode");
        json_text::appendString(out, enumName(document.mode()));
    }
    if (!document.showTitle()) out += ",\"showTitle\":false";
    out += ",\"blocks\":[";
    const BlockList &blocks = document.blocks();
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        if (i > 0) out += ',';
        blocks[i]->appendJson(out);
    }
    out += ']';
    if (document.canvas() && !document.canvas()->isEmpty()) {
        out += ",\"canvas\":";
        appendCanvasSceneJson(out, *document.canvas());
    }
    out += '}';
    return out;
}

QString serialize(const EditorDocument &document) {
    return json_text::fromUtf8(serializeUtf8(document));
}

// Only text whose first visible character is an opening brace is tried as JSON.
ContentResult<DocumentPtr> deserialize(const QString &text) {
    if (text.isEmpty()) return singleParagraph(QString());
    qsizetype start = 0;
    while (start < text.size() && json_text::isWhiteSpace(text[start]))
        ++start;
    if (start == text.size() || text[start] != u'{') return readLegacy(text);
    // Straight from the text: a page of megabytes is not copied once more before it is read.
    const QByteArray utf8 = QStringView(text).mid(start).toUtf8();
    auto json = parseContentJson(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!json) {
        // The fallback reads the full text, including the leading white space skipped above.
        if (json.error() == ContentJsonError::syntax) return readLegacy(text);
        return std::unexpected(unreadable(QStringLiteral("content nests too deep outside its blocks")));
    }
    return readDocument(*json);
}

} // namespace BlockSerializer
