#pragma once

#include "shared/widgets/kit_widget.h"
#include "shared/widgets/pickers/link_picker_tile.h"

#include <QList>

#include <functional>

class InstantPressedFeedback;
class KeyedFades;

// The rows of a link picker, painted from one layout of uniform rows that hit-testing reads too.
// Up and Down move between rows, Enter and Space tap the current one. While the search field
// above leads (it holds a query and the keyboard), the current row shows highlighted, as the row
// Enter there takes.
class LinkPickerList final : public KitWidget {
    Q_OBJECT
public:
    LinkPickerList(std::function<LinkPickerTile(int index)> tileAt, std::function<void(int index)> onTap,
                   QWidget *parent = nullptr);

    // Other rows (a new search): the first of them becomes current.
    void setRows(QList<int> rows);
    void setOnTap(std::function<void(int index)> onTap) { m_onTap = std::move(onTap); }
    const QList<int> &rows() const { return m_rows; }
    // The row at `position` as it paints now.
    LinkPickerTile tile(int position) const { return m_tileAt(m_rows.at(position)); }
    // Position in `rows` of the row under a point; -1 between and past the rows.
    int rowAt(QPointF position) const;
    QRectF rowRect(int position) const;
    int current() const { return m_current; }
    void setCurrent(int position);
    // The rows' state changed: the marks move towards it.
    void refresh();
    void setSearchLeads(bool leads);
    bool searchLeads() const { return m_searchLeads; }
    // Taps the current row, when there is one.
    void tapCurrent();

    QSize sizeHint() const override;

    // Up from the first row: the search field above takes the keyboard.
    std::function<void()> onLeaveUp;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void environmentChanged() override;

private:
    double pitch() const;
    void tap(int position);
    void scrollToCurrent();

    std::function<LinkPickerTile(int)> m_tileAt;
    std::function<void(int)> m_onTap;
    QList<int> m_rows;
    KeyedFades *m_marks;
    int m_pressed = -1;
    QPointF m_pressPosition;
    int m_current = -1;
    bool m_keyboardUsed = false;
    bool m_searchLeads = false;
};
