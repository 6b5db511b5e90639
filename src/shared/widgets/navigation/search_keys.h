#pragma once

#include <QKeySequence>
#include <QString>

// The keys that open the search for the destination shown, as the search buttons do; their
// tooltips name them.
namespace SearchKeys {
inline QKeySequence sequence() {
    return QKeySequence(Qt::CTRL | Qt::Key_F);
}
inline QString text() {
    return sequence().toString(QKeySequence::NativeText);
}
} // namespace SearchKeys
