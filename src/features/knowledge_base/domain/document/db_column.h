#pragma once

#include "features/knowledge_base/domain/document/db_option.h"
#include "features/knowledge_base/domain/document/document_enums.h"

struct DbColumnOptions {
    std::optional<QString> id;
    DbPropertyType type = DbPropertyType::text;
    double width = 180.0;
    QList<DbOption> options;
};

// A property column of a database block.
class DbColumn {
public:
    struct Changes {
        std::optional<QString> name;
        std::optional<DbPropertyType> type;
        std::optional<double> width;
        std::optional<QList<DbOption>> options;
    };

    explicit DbColumn(QString name, DbColumnOptions options = {});

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    DbPropertyType type() const { return m_type; }
    // Logical pixels.
    double width() const { return m_width; }
    const QList<DbOption> &options() const { return m_options; }

    DbColumn copyWith(const Changes &changes) const;
    // None for no id, even when an option has an empty id.
    std::optional<DbOption> optionById(const std::optional<QString> &optionId) const;
    void appendJson(std::string &out) const;

private:
    QString m_id;
    QString m_name;
    DbPropertyType m_type;
    double m_width;
    QList<DbOption> m_options;
};
