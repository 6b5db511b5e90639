#pragma once

#include <QtGlobal>

#include <array>

// The ten colours users pick from, for activities and for the options of database columns, as
// 32-bit ARGB in display order.
inline constexpr std::array<qint64, 10> kColorPalette{0xFFE53935, 0xFFE8922A, 0xFFFFCC00, 0xFF00C853,
                                                      0xFF3D7FC4, 0xFF4A6FD4, 0xFF9B6DCA, 0xFFE87CA0,
                                                      0xFF4EC9C9, 0xFF9E9E9E};
