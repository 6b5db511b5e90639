#include "shared/widgets/covered_bottom.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

constexpr const char *kProperty = "tarnelCoveredBottom";

} // namespace

void CoveredBottom::set(QWidget *area, int pixels) {
    if (area) area->setProperty(kProperty, std::max(0, pixels));
}

int CoveredBottom::of(const QWidget *widget) {
    for (const QWidget *area = widget; area; area = area->parentWidget()) {
        const QVariant covered = area->property(kProperty);
        if (!covered.isValid()) continue;
        // A widget ending above the area's bottom has that much less of itself covered.
        const int bottom = widget->mapTo(area, QPoint(0, widget->height())).y();
        return std::max(0, covered.toInt() - (area->height() - bottom));
    }
    return 0;
}
