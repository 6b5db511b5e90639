/*
 * Draws a drag picture on the window's overlay host by calling the painter handed to show. The
 * caller creates it with show, calls moveTo as the drag goes on and ends with close. The source
 * view is kept only to convert coordinates, and its destruction closes the feedback too.
 */
#include "features/knowledge_base/presentation/database/db_drag_feedback.h"

#include "shared/widgets/overlays/overlay_host.h"

#include <QPainter>

DbDragFeedback::DbDragFeedback(QWidget *source, Painter paint)
    : OverlayEntry(nullptr), m_source(source), m_paint(std::move(paint)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

DbDragFeedback *DbDragFeedback::show(QWidget *source, Painter paint) {
    auto *feedback = new DbDragFeedback(source, std::move(paint));
    // A view that goes away mid-drag takes its feedback with it.
    connect(source, &QObject::destroyed, feedback, [feedback] {
        feedback->m_source = nullptr;
        feedback->close();
    });
    // Empty until the first moveTo gives it a size and a place.
    feedback->resize(0, 0);
    OverlayHost::of(source)->insert(feedback);
    return feedback;
}

void DbDragFeedback::moveTo(const QRectF &rect) {
    if (!m_source || !parentWidget()) return;
    // The source and the overlay host are in separate branches of the widget tree, so the point
    // goes through the window they share.
    const QPoint topLeft = m_source->mapTo(window(), rect.topLeft().toPoint());
    setGeometry(QRect(parentWidget()->mapFrom(window(), topLeft), rect.size().toSize()));
    update();
}

void DbDragFeedback::close() {
    if (auto *host = qobject_cast<OverlayHost *>(parentWidget()))
        host->remove(this);
    else
        deleteLater();
}

void DbDragFeedback::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_paint) m_paint(painter, QRectF(rect()));
}
