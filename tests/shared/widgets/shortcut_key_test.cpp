// Shortcuts matched by hand work by the key's place when the layout has no Latin letters.
#include "shared/widgets/shortcut_key.h"

#include "features/knowledge_base/presentation/editor/tools/formatting_toolbar.h"

#include <gtest/gtest.h>

namespace {

// Builds a key press with the keycode as its native scan code, the part that tells which physical
// key was struck whatever the layout makes of it. The native virtual key and modifiers stay 0.
QKeyEvent press(int key, Qt::KeyboardModifiers modifiers, quint32 keycode, const QString &text = {}) {
    return QKeyEvent(QEvent::KeyPress, key, modifiers, keycode, 0, 0, text);
}

TEST(ShortcutKeyTest, ALetterOfAnotherScriptIsTheLatinLetterOnItsKey) {
    // The keycode counts only for a letter of another script on a letter key: 0x418 with keycode
    // 56 becomes B, and with keycode 0 it stays 0x418. A Latin letter wins over its place, so B
    // struck with the F key's code 41 is still B.
    struct Case {
        const char *what;
        int key;
        quint32 keycode;
        int expected;
    } cases[] = {
        {"Cyrillic И on the B key", 0x418, 56, Qt::Key_B},
        {"Cyrillic Я on the Z key", 0x42F, 52, Qt::Key_Z},
        {"Cyrillic А on the F key", 0x410, 41, Qt::Key_F},
        {"Greek Κ on the K key", 0x39A, 45, Qt::Key_K},
        {"a Latin letter keeps its own key on any keycode", Qt::Key_B, 41, Qt::Key_B},
        {"a sign keeps its key", Qt::Key_Equal, 21, Qt::Key_Equal},
        {"a key without a character keeps its key", Qt::Key_Escape, 9, Qt::Key_Escape},
        {"another script's letter off the letter keys keeps its key", 0x416, 34, 0x416},
        {"no keycode (a synthetic event) keeps the key", 0x418, 0, 0x418},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QKeyEvent event = press(c.key, Qt::ControlModifier, c.keycode);
        EXPECT_EQ(ShortcutKey::of(event), c.expected);
    }
}

TEST(ShortcutKeyTest, TheFormattingMarksAnswerTheirKeysInACyrillicLayout) {
    EXPECT_EQ(FormattingToolbar::markForKeys(press(0x418, Qt::ControlModifier, 56)), TextMarkType::bold);
    // Keycode 45 is the K key, as in the Greek row above, so the link mark answers to the place
    // and not to the letter.
    EXPECT_EQ(FormattingToolbar::markForKeys(press(0x41B, Qt::ControlModifier, 45)), TextMarkType::link);
    EXPECT_EQ(FormattingToolbar::markForKeys(press(0x42B, Qt::ControlModifier | Qt::ShiftModifier, 39)),
              TextMarkType::strikethrough);
    // The same key as bold above, but without Control: its place alone must not make it a
    // shortcut.
    EXPECT_EQ(FormattingToolbar::markForKeys(press(0x418, Qt::NoModifier, 56, u"и"_qs)), std::nullopt)
        << "typing the letter is typing";
}

} // namespace
