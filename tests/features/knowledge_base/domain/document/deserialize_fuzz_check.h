#pragma once

#include "features/knowledge_base/domain/document/block_helpers.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/content_preview.h"
#include "features/knowledge_base/domain/document/knowledge_content_utils.h"

#include <QByteArray>

#include <string>
#include <string_view>

inline std::string_view bytesOf(const QByteArray &bytes) {
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

// What the deserialize fuzzer checks for one input, shared with the test that replays its corpus:
// reading never crashes, the preview and the text for search read straight from the bytes are
// those of their text, and whatever is read is written as content that reads back to the same
// text and whose preview and text for search take the single pass, the text being that of the
// document read back. Returns what went wrong, or nothing.
inline std::string checkDeserialize(const QByteArray &bytes) {
    const QString text = QString::fromUtf8(bytes);
    const auto preview = KnowledgeContentUtils::getContentPreview(text);
    const auto listed = KnowledgeContentUtils::listedTextsOfStoredContent(bytesOf(bytes));
    if (KnowledgeContentUtils::previewOfStoredContent(bytesOf(bytes)) != preview || listed.preview != preview)
        return "the preview read from the bytes differs from the preview of their text";
    if (listed.searchText != KnowledgeContentUtils::getSearchText(text))
        return "the text for search read from the bytes differs from the text of their text";
    const auto first = BlockSerializer::deserialize(text);
    if (!first) return {};
    if ((*first)->blocks().isEmpty()) return "a document without blocks";
    const QString written = BlockSerializer::serialize(**first);
    const QByteArray writtenBytes = written.toUtf8();
    const auto writtenPreview = KnowledgeContentUtils::previewOfStoredContentInOnePass(bytesOf(writtenBytes));
    if (!writtenPreview) return "written content's preview needs the full reader";
    if (*writtenPreview != KnowledgeContentUtils::getContentPreview(written))
        return "written content's preview differs from the full reader's";
    const auto second = BlockSerializer::deserialize(written);
    if (!second) return "written content is unreadable: " + second.error().reason.toStdString();
    const auto writtenText =
        KnowledgeContentUtils::listedTextsOfStoredContentInOnePass(bytesOf(writtenBytes)).searchText;
    if (!writtenText) return "written content's text for search needs the full reader";
    if (*writtenText != textLinesOf(**second).join(u'\n'))
        return "written content's text for search differs from its document's";
    if (BlockSerializer::serialize(**second) != written) return "written content reads back differently";
    return {};
}
