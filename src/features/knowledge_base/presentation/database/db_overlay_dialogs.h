#pragma once

#include "features/knowledge_base/presentation/database/db_dialog_factory.h"

// The menus and pickers of database blocks on the window's overlay host: a fade-scale dialog in
// every window size. Escape closes what floats.
class DbOverlayDialogs final : public DbDialogFactory {
public:
    void showColumnMenu(QWidget *context, QPoint globalPosition, ColumnMenu menu) override;
    void showOptionsEditor(QWidget *context, OptionsEditor editor) override;
    void showDatePicker(QWidget *context, DatePicker picker) override;
    void showViewMenu(QWidget *context, QPoint globalPosition, ViewMenu menu) override;
    void showAddViewMenu(QWidget *context, QPoint globalPosition,
                         std::function<void(DbViewType type)> onChosen) override;
};

// The column menu as the database's views and a row page's properties open it.
void showDbColumnMenu(QWidget *context, DbDialogFactory::ColumnMenu menu);
