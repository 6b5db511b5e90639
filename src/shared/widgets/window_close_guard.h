#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Keeps the window that holds a widget open while the widget answers that it may not close, as a
// page that may not be left stays: a close asked by the window manager or the close button is
// refused. A refused close shows why: the owner comes into view (its tab to the front, pages over
// it left, the window out of the task bar). Ending the program without closing its windows (a
// signal) is not stopped. UI thread.
class WindowCloseGuard final : public QObject {
public:
    // The guard lives as long as `owner` and follows it into whichever window it is shown in.
    static void set(QWidget *owner, std::function<bool()> mayClose);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowCloseGuard(QWidget *owner, std::function<bool()> mayClose);
    void follow();
    void showOwner();

    QWidget *m_owner;
    QPointer<QWidget> m_window;
    std::function<bool()> m_mayClose;
};
