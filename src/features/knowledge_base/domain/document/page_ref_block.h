/*
 * Declares the block that points at another page by id and carries a copy of that page's title
 * and, if there is one, its icon name. It has getters but no setters, so refreshing the title goes
 * through copyWith and leaves blocks held elsewhere as they were.
 */
#pragma once

#include "features/knowledge_base/domain/document/editor_block.h"

// A reference to another knowledge page, with what that page was called when last seen.
class PageRefBlock final : public EditorBlock {
public:
    static constexpr BlockKind kKind = BlockKind::pageRef;

    // Public because create() builds the block through make_shared, which needs to reach it.
    PageRefBlock(const std::optional<QString> &id, QString pageId, QString cachedTitle,
                 std::optional<QString> cachedIconName);
    static std::shared_ptr<const PageRefBlock> create(const std::optional<QString> &id, QString pageId,
                                                      QString cachedTitle,
                                                      std::optional<QString> cachedIconName = std::nullopt);

    BlockKind kind() const override { return kKind; }
    const QString &pageId() const { return m_pageId; }
    const QString &cachedTitle() const { return m_cachedTitle; }
    const std::optional<QString> &cachedIconName() const { return m_cachedIconName; }

    // Without a new icon name the old one stays.
    std::shared_ptr<const PageRefBlock> copyWith(QString cachedTitle,
                                                 std::optional<QString> cachedIconName = std::nullopt) const;
    void appendJson(std::string &out) const override;

private:
    QString m_pageId;
    QString m_cachedTitle;
    // When this is unset, appendJson leaves the member out instead of writing null.
    std::optional<QString> m_cachedIconName;
};
