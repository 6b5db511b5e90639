#pragma once

#include "features/knowledge_base/domain/document/database_block.h"

#include <QDate>
#include <QPoint>
#include <QStringList>

#include <functional>

class QWidget;

// The menus and pickers of a database block. They answer by callback, possibly long after the
// call, so callers carry ids rather than indexes; tests answer them without an event loop.
class DbDialogFactory {
public:
    virtual ~DbDialogFactory() = default;

    struct ColumnMenu {
        DbColumn column;
        bool isTitleColumn = false;
        std::function<void(const DbColumn &changed)> onChanged;
        std::function<void()> onDelete;
    };
    virtual void showColumnMenu(QWidget *context, QPoint globalPosition, ColumnMenu menu) = 0;

    struct OptionsEditor {
        DbColumn column;
        QStringList selectedIds;
        bool multiple = false;
        // Every change: the column (with options made or edited meanwhile) and the selection.
        std::function<void(const DbColumn &column, const QStringList &selectedIds)> onChanged;
    };
    virtual void showOptionsEditor(QWidget *context, OptionsEditor editor) = 0;

    struct DatePicker {
        QDate initial;
        QDate first;
        QDate last;
        std::function<void(QDate picked)> onPicked;
    };
    virtual void showDatePicker(QWidget *context, DatePicker picker) = 0;

    struct ViewMenu {
        DbView view;
        bool canDelete = false;
        DbPageOpenMode pageOpenMode = DbPageOpenMode::fullPage;
        bool showPropertiesInPage = true;
        std::function<void(const QString &name)> onRename;
        std::function<void(DbViewType type)> onLayout;
        std::function<void(DbPageOpenMode mode)> onPageOpenMode;
        std::function<void(bool show)> onShowProperties;
        std::function<void(bool show)> onCardPreview;
        std::function<void()> onDuplicate;
        std::function<void()> onDelete;
    };
    virtual void showViewMenu(QWidget *context, QPoint globalPosition, ViewMenu menu) = 0;
    virtual void showAddViewMenu(QWidget *context, QPoint globalPosition,
                                 std::function<void(DbViewType type)> onChosen) = 0;
};
