/*
 * Splits a width among columns in proportion to their ratios, and turns a divider drag into new
 * ratios. Widths are computed from rounded integer weights rather than the raw ratios, while a
 * drag trades ratio between two neighbours only.
 */
#include "features/knowledge_base/presentation/editor/column_layout.h"

#include <algorithm>
#include <cmath>

namespace ColumnLayout {

QList<int> flexes(const QList<double> &ratios) {
    QList<int> result;
    result.reserve(ratios.size());
    for (double ratio : ratios) {
        // Three decimals survive: 0.3334 becomes 333. NaN or infinity falls back to 1, so every
        // column keeps a positive weight.
        const double scaled = std::round(ratio * 1000);
        result.append(static_cast<int>(std::clamp(std::isfinite(scaled) ? scaled : 1.0, 1.0, 1048576.0)));
    }
    return result;
}

QList<double> widths(const QList<double> &ratios, double width, double gap) {
    const QList<int> flex = flexes(ratios);
    double sum = 0;
    for (int f : flex)
        sum += f;
    // Gaps come off first: ratios 1 and 3 in 430 with gap 30 give 100 and 300.
    const double available = std::max(0.0, width - gap * std::max<qsizetype>(0, flex.size() - 1));
    QList<double> result;
    result.reserve(flex.size());
    for (int f : flex)
        result.append(sum > 0 ? available * f / sum : 0);
    return result;
}

std::optional<QList<double>> dragDivider(QList<double> ratios, int divider, double dx, double width) {
    const auto n = ratios.size();
    if (divider < 0 || divider >= n - 1) return std::nullopt;
    const double left = ratios[divider];
    const double right = ratios[divider + 1];
    const double sum = left + right;
    // Below 0.4 no position keeps both sides at their minimum; clamping would swap the bounds
    // and throw the pair around, so the drag leaves them as they are.
    if (!(sum >= 2 * kMinRatio)) return std::nullopt;
    // The full width counts as n ratio units: with two columns, 100 of 800 px moves 0.25.
    const double delta = width > 0 ? dx / width * n : 0;
    const double newLeft = std::clamp(left + delta, kMinRatio, sum - kMinRatio);
    if (newLeft == left) return std::nullopt;
    ratios[divider] = newLeft;
    // Taking the remainder keeps the pair's sum, so other columns' ratios stay valid.
    ratios[divider + 1] = sum - newLeft;
    return ratios;
}

} // namespace ColumnLayout
