#pragma once

#include "features/knowledge_base/presentation/database/database_texts.h"
#include "features/knowledge_base/presentation/database/db_dialog_factory.h"
#include "features/knowledge_base/presentation/database/db_dialog_panel.h"

class DbOptionRow;
class FittedScrollArea;
class QLineEdit;
class QVBoxLayout;

// The options editor of a select or multi-select column: a search field that also names a new
// option, the options that match it and "Done". Every change is handed on at once; a pick in
// single choice closes it. The list takes the height it needs up to the room the window leaves
// and scrolls beyond it, so "Done" stays in view; Down from the search field and Up and Down
// between rows walk the list from the keyboard.
class DbOptionsEditor final : public DbDialogPanel {
    Q_OBJECT
public:
    DbOptionsEditor(DatabaseTexts texts, DbDialogFactory::OptionsEditor editor, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    FittedScrollArea *listArea() const { return m_area; }
    // The rows shown, the create row last when there is one.
    QList<DbOptionRow *> rows() const;
    // Fills the list; called once the editor sits in its window, so the rows take its look.
    void rebuild();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Which control of which option had the keyboard, to give it back after a rebuild.
    struct Focus {
        QString id;
        int part = 0;
    };
    std::optional<Focus> focused() const;
    void restore(const std::optional<Focus> &focus);
    void step(DbOptionRow *from, int step);
    void focusRow(DbOptionRow *row, Qt::FocusReason reason);
    void pick(const QString &id);
    void create(const QString &label);
    void recolor(const QString &id);
    void remove(const QString &id);
    void emitChange();

    DatabaseTexts m_texts;
    DbColumn m_column;
    QStringList m_selected;
    bool m_multiple;
    std::function<void(const DbColumn &, const QStringList &)> m_report;
    QLineEdit *m_search;
    QWidget *m_list;
    QVBoxLayout *m_rows;
    FittedScrollArea *m_area;
    QList<QPair<QString, DbOptionRow *>> m_shown;
};
