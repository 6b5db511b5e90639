#pragma once

#include <QKeySequence>
#include <QObject>

#include <functional>

class QWidget;
class TabsCubit;

// The keyboard's way to what the tab bar does with the mouse, in the window of `host`: a new tab,
// closing the active one, the next and the previous tab, moving the active tab, and the active
// tab's back and forward. The keys act only while `acts` answers true (tabs are shown and nothing
// floats over them).
class TabKeys final : public QObject {
    Q_OBJECT
public:
    static QKeySequence newTab() { return QKeySequence(Qt::CTRL | Qt::Key_T); }
    static QKeySequence closeTab() { return QKeySequence(Qt::CTRL | Qt::Key_W); }
    static QKeySequence back() { return QKeySequence(Qt::ALT | Qt::Key_Left); }
    static QKeySequence forward() { return QKeySequence(Qt::ALT | Qt::Key_Right); }

    TabKeys(QWidget *host, TabsCubit &tabs, std::function<bool()> acts);

    // By `step` tabs, wrapping at either end.
    void switchBy(int step);
    // The active tab by one place; stops at either end.
    void moveBy(int step);

private:
    void add(const QList<QKeySequence> &keys, std::function<void()> action);

    TabsCubit &m_tabs;
    std::function<bool()> m_acts;
};
