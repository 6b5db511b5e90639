#pragma once

#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/knowledge_content_utils.h"

#include <QByteArray>

#include <string>

// What the deserialize fuzzer checks for one input, shared with the test that replays its corpus:
// reading never crashes, and whatever is read is written as content that reads back to the same
// text. Returns what went wrong, or nothing.
inline std::string checkDeserialize(const QByteArray &bytes) {
    const QString text = QString::fromUtf8(bytes);
    (void)KnowledgeContentUtils::getContentPreview(text);
    const auto first = BlockSerializer::deserialize(text);
    if (!first) return {};
    if ((*first)->blocks().isEmpty()) return "a document without blocks";
    const QString written = BlockSerializer::serialize(**first);
    const auto second = BlockSerializer::deserialize(written);
    if (!second) return "written content is unreadable: " + second.error().reason.toStdString();
    if (BlockSerializer::serialize(**second) != written) return "written content reads back differently";
    return {};
}
