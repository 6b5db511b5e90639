#pragma once

#include "features/knowledge_base/domain/document/unreadable_content.h"

#include <QString>

namespace KnowledgeContentUtils {

// The short preview of stored page content: its top-level text blocks joined by a space, or the
// whole older plain text, stripped of markdown marks. Unreadable content is returned as such;
// views show an empty preview for it.
ContentResult<QString> getContentPreview(const QString &content);
QString stripMarkdown(const QString &text);
// What search finds in stored page content: the text of every block at any depth and of the
// canvas, a line each (`textLinesOf`), never its markup, ids, links or picture data. Older plain
// text is its text with its tables' cells; content that is not readable has none.
QString getSearchText(const QString &content);

} // namespace KnowledgeContentUtils
