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

std::shared_ptr<const PageRefBlock> PageRefBlock::copyWith(QString cachedTitle,
                                                           std::optional<QString> cachedIconName) const {
    return create(id(), m_pageId, std::move(cachedTitle),
                  cachedIconName ? std::move(cachedIconName) : m_cachedIconName);
}

Json PageRefBlock::toJson() const {
    Json json = Json::object();
    json["type"] = "page_ref";
    json["id"] = json_text::string(id());
    json["pageId"] = json_text::string(m_pageId);
    json["cachedTitle"] = json_text::string(m_cachedTitle);
    if (m_cachedIconName) json["cachedIconName"] = json_text::string(*m_cachedIconName);
    return json;
}
