#pragma once

#include "features/knowledge_base/domain/document/database_block.h"
#include "shared/widgets/kit_widget.h"

#include <QLineEdit>
#include <QPointer>

#include <functional>

class Clock;
class DbDialogFactory;

// One cell of a database row on its own, as a row page's properties show it: painted by the same
// cell painter as the table, with a live text field only while a text or number is typed. A click
// (a press and a release on the cell) or Enter acts on it.
class DbCell final : public KitWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const std::optional<Json> &value)>;
    using OnOptionChanged = std::function<void(const DbColumn &column, const std::optional<Json> &value)>;

    DbCell(DbColumn column, std::optional<Json> value, DbDialogFactory &dialogs, Clock &clock,
           OnChanged onChanged, OnOptionChanged onOptionChanged, QWidget *parent = nullptr);

    // A new value from outside; the typed text stays while the field has focus.
    void setCell(DbColumn column, std::optional<Json> value);
    QLineEdit *liveEditor() const { return m_editor; }
    // A date's clear mark, in the cell's coordinates; empty without a date.
    QRectF dateClearRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activate(QPointF point);
    bool onDateClear(QPointF point) const;
    void beginEdit();
    void endEdit();
    const Json *valuePointer() const { return m_value ? &*m_value : nullptr; }

    DbColumn m_column;
    std::optional<Json> m_value;
    DbDialogFactory &m_dialogs;
    Clock &m_clock;
    OnChanged m_onChanged;
    OnOptionChanged m_onOptionChanged;
    QPointer<QLineEdit> m_editor;
    std::optional<QPointF> m_pressPoint;
};
