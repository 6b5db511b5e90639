#pragma once

#include "features/activities/presentation/widgets/activities_page/templates_panel_rows.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/overlays/anchored_menu.h"

#include <QPointer>

#include <functional>
#include <optional>

class ActivitiesBloc;
class ActivityTemplatesBloc;
class QLineEdit;

// Starts new activities from saved templates and from recurring series, and manages the saved
// ones: filter, rename, duplicate, delete and, without a filter, drag by the handle to reorder.
// The rows are painted; Up and Down move, Enter starts, Ctrl+Up and Ctrl+Down reorder.
class TemplatesPanel final : public KitWidget {
    Q_OBJECT
public:
    struct Callbacks {
        // A new activity seeded with the activity given.
        std::function<void(const Activity &)> onSpawn;
        std::function<void(const Activity &)> onOpenSeries;
    };

    // The state holders must outlive the panel.
    TemplatesPanel(ActivityTemplatesBloc &templates, ActivitiesBloc &activities, Callbacks callbacks,
                   QWidget *parent = nullptr);

    const QList<TemplatesPanelRow> &rows() const { return m_rows; }
    QLineEdit *filterField() const { return m_filter; }
    QRectF rowRect(int index) const;
    QRectF handleRect(int index) const;
    QRectF menuButtonRect(int index) const;
    AnchoredMenu *menu() const { return m_menu; }
    bool showsEmptyState() const { return m_rows.isEmpty(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QString rowKey(const TemplatesPanelRow &row);
    void rebuild();
    void relayout();
    double listTop() const;
    QRectF filterRect() const;
    std::optional<int> rowAt(QPointF point) const;
    void openMenu(int index, QPoint globalPosition);
    void rename(const ActivityTemplate &saved);
    void reorder(int from, int to);
    void setScroll(double offset);
    void updateRow(std::optional<int> index);

    ActivityTemplatesBloc &m_templates;
    ActivitiesBloc &m_activities;
    Callbacks m_callbacks;
    QLineEdit *m_filter;
    QList<TemplatesPanelRow> m_rows;
    double m_scroll = 0;
    std::optional<int> m_hovered;
    // The pressed row by what it shows (a template's or a series' id), not by its place: a change
    // from elsewhere between press and release may put another row there.
    std::optional<QString> m_pressed;
    // The press went down on its row's menu button.
    bool m_menuPressed = false;
    int m_focused = -1;
    std::optional<int> m_dragged;
    double m_dragY = 0;
    QPointer<AnchoredMenu> m_menu;
};
