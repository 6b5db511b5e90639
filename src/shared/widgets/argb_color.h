#pragma once

#include <QColor>
#include <QtGlobal>

// Stored colours are 32-bit ARGB in a wider integer. Values from other devices or the server
// can carry more bits; only the low 32 are the colour.
inline QColor colorFromArgb(qint64 value) {
    return QColor::fromRgba(static_cast<QRgb>(static_cast<quint64>(value) & 0xFFFFFFFFu));
}
