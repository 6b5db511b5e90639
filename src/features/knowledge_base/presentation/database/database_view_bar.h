#pragma once

#include "features/knowledge_base/domain/document/database_block.h"
#include "features/knowledge_base/presentation/database/database_texts.h"
#include "shared/widgets/kit_widget.h"

#include <functional>

class KeyedFades;

// The row above a database's body: one tab per view (the active one filled), an add-view button,
// then the view-settings icon and the "New" pill. Painted; each acts on a click (a press and a
// release on it). Tabs that do not fit scroll sideways under the wheel, and the active one is
// kept in view. From the keyboard: Left/Right move between tabs, + adds a view, Enter, Space or
// the menu key open the active view's settings, Ctrl+Enter adds a row.
class DatabaseViewBar final : public KitWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(const QString &viewId)> selectView;
        std::function<void(QPoint globalPosition)> addView;
        std::function<void(QPoint globalPosition)> viewSettings;
        std::function<void()> newRow;
    };
    DatabaseViewBar(DatabaseTexts texts, Callbacks callbacks, QWidget *parent = nullptr);

    void setViews(QList<DbView> views, QString activeViewId);
    void setTexts(DatabaseTexts texts);
    void setInset(double logical);
    // Room at the right end the bar leaves free (logical pixels): the toolbar ends before it.
    void setTrailingInset(double logical);
    // In the bar's coordinates, as scrolled.
    QRectF tabRect(int index) const;
    // How far the tab's fill has come in: 1 for the active tab once its fade has run.
    double tabFill(int index) const;
    QRectF addViewRect() const { return m_addRect.translated(-m_scrollX, 0); }
    double scrollX() const { return m_scrollX; }
    QRectF settingsRect() const { return m_settingsRect; }
    QRectF newRect() const { return m_newRect; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    // What a press or a release lands on: a tab's index, or one of the buttons.
    enum Target { kNone = -4, kNew = -3, kSettings = -2, kAdd = -1 };
    int targetAt(QPointF point) const;
    void scrollTo(double x);
    void keepActiveInView();
    double tabsEnd() const;
    QString labelOf(const DbView &view) const;
    QFont tabFont(bool active) const;
    void relayout();

    DatabaseTexts m_texts;
    Callbacks m_callbacks;
    QList<DbView> m_views;
    QString m_activeViewId;
    double m_inset = 0;
    double m_trailingInset = 0;
    QList<QRectF> m_tabs;
    KeyedFades *m_tabFades = nullptr;
    QRectF m_addRect;
    QRectF m_settingsRect;
    QRectF m_newRect;
    double m_scrollX = 0;
    int m_pressed = kNone;
};
