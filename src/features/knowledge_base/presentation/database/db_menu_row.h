#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

class AppSwitch;

// One row of the database menus: an icon, its label and, by kind, a tick when chosen, the error
// colour for a destructive action, or a switch. Painted; the whole row takes the click, it lights
// up under the pointer, Tab reaches it and Enter or Space acts on it.
class DbMenuRow final : public KitWidget {
    Q_OBJECT
public:
    enum class Kind { choice, action, toggle };

    // A choice: icon, label and tick in the accent colour while chosen.
    static DbMenuRow *choice(AppIcon icon, QString label, bool selected, QWidget *parent = nullptr);
    static DbMenuRow *action(AppIcon icon, QString label, bool destructive, QWidget *parent = nullptr);
    // A switch at the row's end; a click anywhere on the row flips it.
    static DbMenuRow *toggle(AppIcon icon, QString label, bool value, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString label() const { return m_label; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool value() const;
    bool isDestructive() const { return m_destructive; }
    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void tapped();
    void toggled(bool value);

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
    DbMenuRow(Kind kind, AppIcon icon, QString label, QWidget *parent);
    void activate();
    double trailingWidth() const;
    QRectF labelRect(double rowWidth, double rowHeight) const;

    Kind m_kind;
    AppIcon m_icon;
    QString m_label;
    bool m_selected = false;
    bool m_destructive = false;
    bool m_hovered = false;
    bool m_pressed = false;
    AppSwitch *m_switch = nullptr;
};
