#pragma once

#include "features/knowledge_base/domain/document/editor_block.h"

// A record of a database block, backed by a knowledge page of its own.
class DbRow {
public:
    struct Changes {
        std::optional<QString> pageId;
        std::optional<QString> cachedTitle;
        std::optional<Json> values;
    };

    // `values` is a JSON object from column id to cell value; values are kept as read.
    explicit DbRow(const std::optional<QString> &id = std::nullopt,
                   std::optional<QString> pageId = std::nullopt, QString cachedTitle = {},
                   Json values = Json::object());

    const QString &id() const { return m_id; }
    const std::optional<QString> &pageId() const { return m_pageId; }
    const QString &cachedTitle() const { return m_cachedTitle; }
    const Json &values() const { return m_values; }

    // A page id can be set or changed, never removed.
    DbRow copyWith(const Changes &changes) const;
    // No value, or an empty list, removes the column's entry; 0, false and "" are stored.
    DbRow withValue(const QString &columnId, const std::optional<Json> &value) const;
    void appendJson(std::string &out) const;

private:
    QString m_id;
    std::optional<QString> m_pageId;
    QString m_cachedTitle;
    Json m_values;
};
