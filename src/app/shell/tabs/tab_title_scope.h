#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class TabHandles;

// Carries one tab's title to every page shown in that tab's navigator.
class TabTitleScope : public QWidget {
    Q_OBJECT
public:
    TabTitleScope(TabHandles &handles, QWidget *parent = nullptr) : QWidget(parent), m_handles(&handles) {}

    // The title holder of the tab that encloses `context`; none outside a desktop tab.
    static TabHandles *capture(const QWidget *context);

private:
    QPointer<TabHandles> m_handles;
};

// Names the tab it is shown in while it is shown; shows its child unchanged.
class TabTitleSetter : public QWidget {
    Q_OBJECT
public:
    TabTitleSetter(QString title, QWidget *child, QWidget *parent = nullptr);
    ~TabTitleSetter() override;

    void setTitle(QString title);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_title;
    QWidget *m_child;
    QPointer<TabHandles> m_captured;
};
