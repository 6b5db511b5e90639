#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Tells when a widget or the window it sits in is resized, shown, hidden or moved to another
// window: what decides a window-width rule for something placed over the widget.
class WindowGeometryWatch final : public QObject {
    Q_OBJECT
public:
    explicit WindowGeometryWatch(QWidget &widget);

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_widget;
    QPointer<QWidget> m_window;
};
