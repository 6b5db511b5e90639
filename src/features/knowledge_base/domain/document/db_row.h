#pragma once

#include "features/knowledge_base/domain/document/editor_block.h"

// A record of a database block, backed by a knowledge page of its own. Copies share one
// immutable payload, so a block version that changes one row copies that row alone.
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

    const QString &id() const { return m_data->id; }
    const std::optional<QString> &pageId() const { return m_data->pageId; }
    const QString &cachedTitle() const { return m_data->cachedTitle; }
    const Json &values() const { return m_data->values; }
    // True when both are copies of one row version: nothing in them can differ. A changed row is
    // a new version even when its content happens to equal the old one.
    bool isSameVersionAs(const DbRow &other) const { return m_data == other.m_data; }

    // A page id can be set or changed, never removed.
    DbRow copyWith(const Changes &changes) const;
    // No value, or an empty list, removes the column's entry; 0, false and "" are stored.
    DbRow withValue(const QString &columnId, const std::optional<Json> &value) const;
    void appendJson(std::string &out) const;

private:
    struct Data {
        QString id;
        std::optional<QString> pageId;
        QString cachedTitle;
        Json values;
    };
    std::shared_ptr<const Data> m_data;
};
