#pragma once

class QWidget;

// The strip at the bottom of an area that a floating bar of the shell covers, so that a page
// inside can keep what the user works on above it. Pages read it when they are laid out.
namespace CoveredBottom {

// Pixels of `area`'s bottom edge under the bar; 0 when nothing floats over it.
void set(QWidget *area, int pixels);

// What of `widget`'s own bottom the nearest such area above it has covered, in its pixels.
int of(const QWidget *widget);

} // namespace CoveredBottom
