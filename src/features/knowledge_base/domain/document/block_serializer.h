#pragma once

#include "features/knowledge_base/domain/document/editor_document.h"

// Turns documents into the stored page content text and back. The text is the page format of
// the whole system: the database, sync and backups carry it unchanged.
namespace BlockSerializer {

// Compact JSON; blocks kept as raw text are written back byte for byte.
QString serialize(const EditorDocument &document);
std::string serializeUtf8(const EditorDocument &document);

// Empty text gives one empty paragraph; text that is not JSON is read as the older plain-text
// form. Well-formed JSON of the wrong shape is unreadable content, never a legacy fallback.
ContentResult<DocumentPtr> deserialize(const QString &text);

} // namespace BlockSerializer
