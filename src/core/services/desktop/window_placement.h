#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QList>
#include <QRectF>
#include <QString>

#include <expected>
#include <optional>

// The saved main window: its last normal frame in logical pixels and whether it was maximised
// or in full screen.
struct WindowPlacement {
    static constexpr double kDefaultWidth = 1200;
    static constexpr double kDefaultHeight = 800;

    std::optional<double> x;
    std::optional<double> y;
    double width = kDefaultWidth;
    double height = kDefaultHeight;
    bool maximized = false;
    bool fullscreen = false;

    nlohmann::ordered_json toMap() const;
    // None when "width" or "height" is missing; an error when a value has the wrong kind.
    static std::expected<std::optional<WindowPlacement>, QString> fromMap(const nlohmann::ordered_json &map);

    // `frame` itself when enough of it shows on one of `screens` to be grabbed; otherwise moved
    // (and shrunk, if need be) onto the screen nearest to it. No screens: `frame` as it is.
    static QRectF keepOnScreen(const QRectF &frame, const QList<QRectF> &screens);

    bool operator==(const WindowPlacement &) const = default;
};
