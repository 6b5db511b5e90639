/*
 * Gives each window size class a fixed text.
 */
#include "shared/utils/window_size_class.h"

namespace ResponsiveUtils {

QString toString(WindowSizeClass sizeClass) {
    switch (sizeClass) {
    case WindowSizeClass::compact:
        return QStringLiteral("WindowSizeClass.compact");
    case WindowSizeClass::medium:
        return QStringLiteral("WindowSizeClass.medium");
    // Leaves the switch for the final return, so the function returns a text on every path.
    case WindowSizeClass::expanded:
        break;
    }
    return QStringLiteral("WindowSizeClass.expanded");
}

} // namespace ResponsiveUtils
