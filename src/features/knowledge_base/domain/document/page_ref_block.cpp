/*
 * Makes page reference blocks, copies them with a new title and writes them as JSON. Blocks are
 * handed out as shared pointers to const, so a change gives a new block with the same id and page
 * id.
 */
#include "features/knowledge_base/domain/document/page_ref_block.h"

PageRefBlock::PageRefBlock(const std::optional<QString> &id, QString pageId, QString cachedTitle,
                           std::optional<QString> cachedIconName)
    : EditorBlock(id), m_pageId(std::move(pageId)), m_cachedTitle(std::move(cachedTitle)),
      m_cachedIconName(std::move(cachedIconName)) {}

std::shared_ptr<const PageRefBlock> PageRefBlock::create(const std::optional<QString> &id, QString pageId,
                                                         QString cachedTitle,
                                                         std::optional<QString> cachedIconName) {
    return std::make_shared<const PageRefBlock>(id, std::move(pageId), std::move(cachedTitle),
                                                std::move(cachedIconName));
}

// The icon can be replaced here but not cleared, as none means keep; a block without one has to
// come from create().
std::shared_ptr<const PageRefBlock> PageRefBlock::copyWith(QString cachedTitle,
                                                           std::optional<QString> cachedIconName) const {
    return create(id(), m_pageId, std::move(cachedTitle),
                  cachedIconName ? std::move(cachedIconName) : m_cachedIconName);
}

void PageRefBlock::appendJson(std::string &out) const {
    // The first member is written by hand because appendKey starts with a comma.
    out += "{\"type\":\"page_ref\",\"id\":";
    json_text::appendString(out, id());
    // PageReferences::remappedContent looks for this exact key in stored text, so the two must
    // change together.
    json_text::appendKey(out, "pageId");
    json_text::appendString(out, m_pageId);
    json_text::appendKey(out, "cachedTitle");
    json_text::appendString(out, m_cachedTitle);
    if (m_cachedIconName) {
        json_text::appendKey(out, "cachedIconName");
        json_text::appendString(out, *m_cachedIconName);
    }
    out += '}';
}
