#pragma once

#include <QKeyEvent>

// The letter a shortcut means when it is pressed in a layout without Latin letters: Ctrl+B typed
// with a Cyrillic layout reports "И", yet the user means the key where B sits. Qt's own
// shortcuts fall back that way; keys matched by hand go through here to do the same.
namespace ShortcutKey {

// The letter on the key of X keycode `keycode` (evdev's code + 8) on a Latin keyboard; 0 when it
// is not a letter key.
constexpr int latinLetterAt(quint32 keycode) {
    constexpr char kRows[][2] = {{'Q', 24}, {'W', 25}, {'E', 26}, {'R', 27}, {'T', 28}, {'Y', 29}, {'U', 30},
                                 {'I', 31}, {'O', 32}, {'P', 33}, {'A', 38}, {'S', 39}, {'D', 40}, {'F', 41},
                                 {'G', 42}, {'H', 43}, {'J', 44}, {'K', 45}, {'L', 46}, {'Z', 52}, {'X', 53},
                                 {'C', 54}, {'V', 55}, {'B', 56}, {'N', 57}, {'M', 58}};
    for (const auto &row : kRows)
        if (quint32(row[1]) == keycode) return Qt::Key_A + (row[0] - 'A');
    return 0;
}

// The event's key, with a letter of another script taken as the Latin letter on the same key.
inline int of(const QKeyEvent &event) {
    const int key = event.key();
    // Latin letters, digits and signs keep their own key; so do keys without a character.
    if (key < 0x80 || key >= Qt::Key_Escape) return key;
    if (const int latin = latinLetterAt(event.nativeScanCode())) return latin;
    return key;
}

} // namespace ShortcutKey
