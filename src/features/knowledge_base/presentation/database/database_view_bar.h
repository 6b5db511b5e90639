#pragma once

#include "features/knowledge_base/domain/document/database_block.h"
#include "features/knowledge_base/presentation/database/database_texts.h"
#include "shared/widgets/kit_widget.h"

#include <functional>

class KeyedFades;

// The row above a database's body: one tab per view (the active one filled), an add-view button,
// then the view-settings icon and the "New" pill. Painted; Left/Right move between tabs.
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
    QRectF tabRect(int index) const;
    // How far the tab's fill has come in: 1 for the active tab once its fade has run.
    double tabFill(int index) const;
    QRectF addViewRect() const { return m_addRect; }
    QRectF settingsRect() const { return m_settingsRect; }
    QRectF newRect() const { return m_newRect; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    QString labelOf(const DbView &view) const;
    QFont tabFont(bool active) const;
    void relayout();

    DatabaseTexts m_texts;
    Callbacks m_callbacks;
    QList<DbView> m_views;
    QString m_activeViewId;
    double m_inset = 0;
    QList<QRectF> m_tabs;
    KeyedFades *m_tabFades = nullptr;
    QRectF m_addRect;
    QRectF m_settingsRect;
    QRectF m_newRect;
};
