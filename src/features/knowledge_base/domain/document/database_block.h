#pragma once

#include "features/knowledge_base/domain/document/db_column.h"
#include "features/knowledge_base/domain/document/db_row.h"
#include "features/knowledge_base/domain/document/db_view.h"

#include <QStringList>

struct DatabaseBlockOptions {
    std::optional<QString> id;
    QString title;
    DbPageOpenMode pageOpenMode = DbPageOpenMode::fullPage;
    bool showPropertiesInPage = true;
    QList<DbRow> rows;
};

struct DatabasePresetOptions {
    DbViewType view = DbViewType::table;
    QString dateColumnName;
    QString statusColumnName;
    QStringList boardOptionLabels;
};

// A small table of records inside a page: typed columns, rows backed by pages, saved views.
class DatabaseBlock final : public EditorBlock {
public:
    static constexpr BlockKind kKind = BlockKind::database;

    struct Changes {
        std::optional<QString> title;
        std::optional<DbPageOpenMode> pageOpenMode;
        std::optional<bool> showPropertiesInPage;
        std::optional<QList<DbView>> views;
        std::optional<QString> activeViewId;
        std::optional<QList<DbColumn>> columns;
        std::optional<QList<DbRow>> rows;
    };

    // An empty view list becomes one new table view; the active view id is kept as given.
    DatabaseBlock(QString activeViewId, QList<DbColumn> columns, QList<DbView> views,
                  DatabaseBlockOptions options);
    static std::shared_ptr<const DatabaseBlock> create(QString activeViewId, QList<DbColumn> columns,
                                                       QList<DbView> views,
                                                       DatabaseBlockOptions options = {});
    // A preset for a new database: one view (active), a first text column of width 240, and the
    // date or status column that a timeline or board view needs.
    static std::shared_ptr<const DatabaseBlock> empty(const QString &firstColumnName,
                                                      const DatabasePresetOptions &preset = {});

    BlockKind kind() const override { return kKind; }
    const QString &title() const { return m_title; }
    DbPageOpenMode pageOpenMode() const { return m_pageOpenMode; }
    bool showPropertiesInPage() const { return m_showPropertiesInPage; }
    const QList<DbView> &views() const { return m_views; }
    const QString &activeViewId() const { return m_activeViewId; }
    const QList<DbColumn> &columns() const { return m_columns; }
    const QList<DbRow> &rows() const { return m_rows; }

    // The view named by the active view id, else the first view.
    const DbView &activeView() const;
    std::optional<DbColumn> firstDateColumn() const;
    std::optional<DbColumn> firstSelectColumn() const;

    std::shared_ptr<const DatabaseBlock> copyWith(const Changes &changes) const;
    void appendJson(std::string &out) const override;

private:
    QString m_title;
    DbPageOpenMode m_pageOpenMode;
    bool m_showPropertiesInPage;
    QList<DbView> m_views;
    QString m_activeViewId;
    QList<DbColumn> m_columns;
    QList<DbRow> m_rows;
};
