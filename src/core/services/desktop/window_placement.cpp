/*
 * Converts the saved window frame and its two state flags to JSON and back, and fits a saved frame
 * to the screens now present. Reading tells a missing value from one of the wrong kind: the first
 * can be lived with, the second fails the record. Fitting works on plain rectangles and leaves the
 * stored placement unchanged.
 */
#include "core/services/desktop/window_placement.h"

#include <nlohmann/json.hpp>

#include <QLineF>

#include <algorithm>
#include <limits>

namespace {

using Json = nlohmann::ordered_json;

// The part of a window that must stay on a screen so it can still be grabbed and moved.
constexpr double kMinVisibleWidth = 64;
constexpr double kMinVisibleHeight = 32;

// Missing and null both mean no value, because `toMap` writes an unknown position as null.
std::expected<std::optional<double>, QString> number(const Json &map, const char *key) {
    auto it = map.find(key);
    if (it == map.end() || it->is_null()) return std::optional<double>();
    if (!it->is_number()) return std::unexpected(QStringLiteral("\"%1\" is not a number").arg(key));
    return std::optional<double>(it->get<double>());
}

std::expected<bool, QString> flag(const Json &map, const char *key) {
    auto it = map.find(key);
    if (it == map.end() || it->is_null()) return false;
    if (!it->is_boolean()) return std::unexpected(QStringLiteral("\"%1\" is not a boolean").arg(key));
    return it->get<bool>();
}

Json optionalNumber(const std::optional<double> &value) {
    return value ? Json(*value) : Json(nullptr);
}

} // namespace

Json WindowPlacement::toMap() const {
    return Json{{"x", optionalNumber(x)}, {"y", optionalNumber(y)}, {"width", width},
                {"height", height},       {"maximized", maximized}, {"fullscreen", fullscreen}};
}

std::expected<std::optional<WindowPlacement>, QString> WindowPlacement::fromMap(const Json &map) {
    if (!map.is_object()) return std::unexpected(QStringLiteral("not an object"));
    auto width = number(map, "width");
    auto height = number(map, "height");
    auto x = number(map, "x");
    auto y = number(map, "y");
    auto maximized = flag(map, "maximized");
    auto fullscreen = flag(map, "fullscreen");
    // All six values are read before the size is tested, so a wrong kind is an error even in a
    // record that would otherwise count as none for lack of a width.
    for (const auto *failed : {&width, &height, &x, &y})
        if (!*failed) return std::unexpected(failed->error());
    if (!maximized) return std::unexpected(maximized.error());
    if (!fullscreen) return std::unexpected(fullscreen.error());
    if (!*width || !*height) return std::optional<WindowPlacement>();
    return std::optional<WindowPlacement>(WindowPlacement{.x = *x,
                                                          .y = *y,
                                                          .width = **width,
                                                          .height = **height,
                                                          .maximized = *maximized,
                                                          .fullscreen = *fullscreen});
}

QRectF WindowPlacement::keepOnScreen(const QRectF &frame, const QList<QRectF> &screens) {
    if (screens.isEmpty()) return frame;
    for (const QRectF &screen : screens) {
        // The visible part is measured on one screen at a time, not summed. A 1200 wide frame at x
        // 1900 on a 1920 wide screen shows 20 pixels, fewer than 64, and has to move. A frame
        // narrower than 64 must show its full width; the test for empty rejects a frame without
        // area.
        const QRectF shown = screen.intersected(frame);
        if (shown.width() >= std::min(kMinVisibleWidth, frame.width()) &&
            shown.height() >= std::min(kMinVisibleHeight, frame.height()) && !shown.isEmpty())
            return frame;
    }
    // Nearness is the distance between centres; on a tie the earlier screen in the list stays.
    const QRectF *nearest = &screens.first();
    double best = std::numeric_limits<double>::max();
    for (const QRectF &screen : screens) {
        const double distance = QLineF(screen.center(), frame.center()).length();
        if (distance < best) {
            best = distance;
            nearest = &screen;
        }
    }
    // Shrinking comes first, so that neither clamp gets an upper bound below its lower one. On a
    // 1920 x 1080 screen at 0,0, a 1200 x 800 frame at 1900,100 moves to left 720 (1920 - 1200),
    // while top 100 lies within 0 to 280 and stays.
    QRectF moved(frame.topLeft(), frame.size().boundedTo(nearest->size()));
    moved.moveLeft(std::clamp(moved.left(), nearest->left(), nearest->right() - moved.width()));
    moved.moveTop(std::clamp(moved.top(), nearest->top(), nearest->bottom() - moved.height()));
    return moved;
}
