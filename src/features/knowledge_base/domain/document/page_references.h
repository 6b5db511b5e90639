#pragma once

#include "features/knowledge_base/domain/document/editor_document.h"

#include <QHash>
#include <QString>

// The places where a page's content names other pages: a database row's page and a sub-page line,
// at any depth (inside toggles and columns, on canvas cards).
namespace PageReferences {

// The document with every reference to a page of `newIds` (old id to new id) pointing to the new
// id; the same document, and every block that names none of them, when nothing changes.
DocumentPtr remapped(const DocumentPtr &document, const QHash<QString, QString> &newIds);

// The same over stored content, whose other bytes all stay as they are: the text itself when it
// names none of the pages or is not JSON.
QString remappedContent(const QString &content, const QHash<QString, QString> &newIds);

} // namespace PageReferences
