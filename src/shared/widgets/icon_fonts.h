#pragma once

#include "shared/utils/app_icon.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// The shipped icon fonts: static instances of the symbol font at weights 400 and 700, each
// outlined and filled, and the classic icons in three styles.
namespace IconFonts {

// Registers the fonts from the resources; safe to call more than once. Answers whether all
// of them loaded.
bool ensureLoaded();

// The family that draws the icon at a fill (0 outlined, 1 filled) and stroke weight.
QString familyFor(IconFamily family, double fill = 0, int weight = 400);
QFont fontFor(IconFamily family, double pixelSize, double fill = 0, int weight = 400);

// Draws the icon centred in `rect` at `pixelSize`. A fill between 0 and 1 cross-fades the outlined
// and the filled instance; absent, the symbol is outlined. Weights from 550 up draw the bold instance.
void paint(QPainter &painter, const QRectF &rect, AppIcon icon, const QColor &color, double pixelSize,
           std::optional<double> fill = std::nullopt, std::optional<int> weight = std::nullopt);

} // namespace IconFonts
