#pragma once

#include "features/knowledge_base/presentation/database/db_page_context.h"
#include "shared/widgets/kit_widget.h"

#include <QPointer>

class Clock;
class DbCell;
class DbDialogFactory;
class QGridLayout;
class QPushButton;

// A row page's properties under its title: one line per column but the title column (its name,
// which opens the column menu, and the row's cell), then "Add a property". It follows the
// context's snapshot and shows nothing once the row is gone.
class PagePropertiesPanel final : public KitWidget {
    Q_OBJECT
public:
    PagePropertiesPanel(DbPageContext context, DbDialogFactory &dialogs, Clock &clock,
                        QWidget *parent = nullptr);

    int propertyCount() const { return int(m_rows.size()); }
    QWidget *labelAt(int index) const;
    DbCell *cellAt(int index) const;
    QPushButton *addButton() const { return m_add; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void retranslate() override;
    void environmentChanged() override;

private:
    struct Row {
        QString columnId;
        QWidget *label = nullptr;
        DbCell *cell = nullptr;
    };
    void follow();
    void rebuild(const DbPageSnapshot &snapshot);
    void openColumnMenu(const DbColumn &column);

    DbPageContext m_context;
    DbDialogFactory &m_dialogs;
    Clock &m_clock;
    QGridLayout *m_grid = nullptr;
    QList<Row> m_rows;
    QPushButton *m_add = nullptr;
};
