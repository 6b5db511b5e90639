#pragma once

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
// reading never crashes, the preview read straight from the bytes is the preview of their text,
// and whatever is read is written as content that reads back to the same text and whose preview
// takes the single pass. Returns what went wrong, or nothing.
inline std::string checkDeserialize(const QByteArray &bytes) {
    const QString text = QString::fromUtf8(bytes);
    const auto preview = KnowledgeContentUtils::getContentPreview(text);
    if (KnowledgeContentUtils::previewOfStoredContent(bytesOf(bytes)) != preview)
        return "the preview read from the bytes differs from the preview of their text";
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
    if (BlockSerializer::serialize(**second) != written) return "written content reads back differently";
    return {};
}
