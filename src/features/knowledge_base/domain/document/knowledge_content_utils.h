#pragma once

#include "features/knowledge_base/domain/document/unreadable_content.h"

#include <QString>

namespace KnowledgeContentUtils {

// The short preview of stored page content: its top-level text blocks joined by a space, or the
// whole older plain text, stripped of markdown marks. Unreadable content is returned as such;
// views show an empty preview for it.
ContentResult<QString> getContentPreview(const QString &content);
QString stripMarkdown(const QString &text);

} // namespace KnowledgeContentUtils
