#pragma once

#include "features/knowledge_base/domain/document/unreadable_content.h"

#include <QString>

#include <optional>
#include <string_view>

namespace KnowledgeContentUtils {

// What the lists show of a page's content: its preview line and the text search finds.
struct ListedTexts {
    ContentResult<QString> preview;
    QString searchText;
};

struct ListedTextsInOnePass {
    std::optional<ContentResult<QString>> preview;
    std::optional<QString> searchText;
};

// getContentPreview and getSearchText of QString::fromUtf8(utf8), for every input, in one pass
// over the stored content's UTF-8 bytes as the database hands them out, as
// previewOfStoredContent reads them. Content the pass leaves to them (see below) is read whole.
ListedTexts listedTextsOfStoredContent(std::string_view utf8);

// The single pass alone: each is nothing where the reader behind it must decide. Beyond what the
// preview leaves, the text is left where its members stand out of the order the program writes
// them, a member repeats, or a table cell is no text.
ListedTextsInOnePass listedTextsOfStoredContentInOnePass(std::string_view utf8);

// getContentPreview(QString::fromUtf8(utf8)), for every input, straight from stored content's UTF-8
// bytes as the database hands them out: borrowed, never copied whole. Pictures' data is passed over
// at memory speed, so listing pages costs little however many pictures they hold. Content that is
// not plain well-formed JSON (older text, broken JSON or UTF-8) goes through getContentPreview.
ContentResult<QString> previewOfStoredContent(std::string_view utf8);

// The single pass alone: nothing when the content needs getContentPreview to decide (older text,
// broken JSON or UTF-8, a number at the edge of a double's range).
std::optional<ContentResult<QString>> previewOfStoredContentInOnePass(std::string_view utf8);

} // namespace KnowledgeContentUtils
