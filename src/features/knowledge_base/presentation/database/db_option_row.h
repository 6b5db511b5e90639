#pragma once

#include "shared/widgets/kit_widget.h"

#include <functional>

class DbGlyphButton;

// One row of the options editor, painted: the option's colour dot, its label, a tick while it is
// chosen and a delete control; or the row that creates an option, its label in the accent. A
// click anywhere but on the dot and the delete control taps the row; it lights up under the
// pointer, Tab reaches it, Enter or Space taps it and Up or Down move to the row beside it.
class DbOptionRow final : public KitWidget {
    Q_OBJECT
public:
    struct Option {
        QString id;
        QString label;
        QColor color;
        bool selected = false;
    };
    static DbOptionRow *option(const Option &option, QWidget *parent = nullptr);
    static DbOptionRow *create(const QString &label, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hovered; }
    // None for the create row.
    DbGlyphButton *dot() const { return m_dot; }
    DbGlyphButton *deleteControl() const { return m_delete; }
    // Where the label is drawn, in the row's coordinates.
    QRectF labelRect() const;

    // Up (-1) or Down (+1) from the keyboard.
    std::function<void(DbOptionRow *row, int step)> onStep;

    QSize sizeHint() const override;

signals:
    void tapped();
    void recolorRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void environmentChanged() override;

private:
    DbOptionRow(QString label, QWidget *parent);
    void placeControls();

    QString m_label;
    bool m_selected = false;
    bool m_creates = false;
    bool m_hovered = false;
    bool m_pressed = false;
    DbGlyphButton *m_dot = nullptr;
    DbGlyphButton *m_delete = nullptr;
};
