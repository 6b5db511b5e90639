#include "shared/widgets/window_geometry_watch.h"

#include <QEvent>
#include <QWidget>

WindowGeometryWatch::WindowGeometryWatch(QWidget &widget) : QObject(&widget), m_widget(widget) {
    m_widget.installEventFilter(this);
}

bool WindowGeometryWatch::eventFilter(QObject *watched, QEvent *event) {
    const auto type = event->type();
    if (type == QEvent::Resize || type == QEvent::Show || type == QEvent::Hide ||
        type == QEvent::ParentChange) {
        // The window may change with a new parent; its own resizes count as much as the widget's.
        if (watched == &m_widget && m_widget.window() != m_window) {
            if (m_window) m_window->removeEventFilter(this);
            m_window = m_widget.window();
            if (m_window && m_window != &m_widget) m_window->installEventFilter(this);
        }
        emit changed();
    }
    return QObject::eventFilter(watched, event);
}
