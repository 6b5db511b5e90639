#pragma once

// The shared motions of pages and dialogs, as values of the route's animation value t (0 not
// shown, 1 shown); leaving plays the same curves backwards.
namespace PageTransitions {

// Fades in over the first 30 % (ease-out), fully opaque from there on.
double fadeScaleOpacity(double t);
// 0.88 → 1 with the ease-out-back overshoot (peak about 1.010 near t = 0.63).
double fadeScaleScale(double t);

double dialogOpacity(double t);
// 0.7 → 1, ease-in-out-cubic.
double dialogScale(double t);

} // namespace PageTransitions
