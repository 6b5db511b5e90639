#include "features/knowledge_base/presentation/database/db_page_auto_scroll.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

bool DbPageAutoScroll::nudge(QWidget *from, QPointF point, int zone, int step) {
    for (QWidget *w = from ? from->parentWidget() : nullptr; w; w = w->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(w);
        if (!area) continue;
        // `from` lies inside the viewport, so the mapping runs from it upwards.
        const QPointF inArea = from->mapTo(area->viewport(), point);
        auto *bar = area->verticalScrollBar();
        const int before = bar->value();
        if (inArea.y() < zone)
            bar->setValue(before - step);
        else if (inArea.y() > area->viewport()->height() - zone)
            bar->setValue(before + step);
        return bar->value() != before;
    }
    return false;
}
