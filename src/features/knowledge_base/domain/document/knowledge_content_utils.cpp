#include "features/knowledge_base/domain/document/knowledge_content_utils.h"

#include "features/knowledge_base/domain/document/content_json_parser.h"

#include <QRegularExpression>

namespace KnowledgeContentUtils {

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
    if (start == content.size() || content[start] != u'{') return stripMarkdown(content);
    const QByteArray utf8 = QStringView(content).mid(start).toUtf8();
    const auto json = parseContentJson(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!json) {
        if (json.error() == ContentJsonError::syntax) return stripMarkdown(content);
        return std::unexpected(
            UnreadableContent{QStringLiteral("content nests too deep outside its blocks")});
    }
    const auto blocks = json->root.find("blocks");
    if (blocks == json->root.end()) return QString();
    if (!blocks->is_array()) return std::unexpected(UnreadableContent{QStringLiteral("no list of blocks")});
    QStringList texts;
    for (const auto &block : *blocks) {
        if (!block.is_object()) continue;
        const auto type = block.find("type");
        if (type == block.end() || *type != "text") continue;
        const auto text = block.find("text");
        if (text == block.end()) continue;
        if (!text->is_string())
            return std::unexpected(UnreadableContent{QStringLiteral("\"text\" has the wrong type")});
        QString value = json_text::fromUtf8(text->get_ref<const std::string &>());
        if (!value.isEmpty()) texts.append(std::move(value));
    }
    return stripMarkdown(texts.join(u' '));
}

} // namespace KnowledgeContentUtils
