/*
 * Reads the on-screen keyboard's height from Qt's input method and announces changes to its
 * rectangle, visibility or animation.
 */
#include "features/knowledge_base/presentation/editor/tools/keyboard_inset_source.h"

#include <QGuiApplication>
#include <QInputMethod>

InputMethodKeyboardInset::InputMethodKeyboardInset(QObject *parent) : KeyboardInsetSource(parent) {
    QInputMethod *method = QGuiApplication::inputMethod();
    // The signal carries no value, so listeners call `inset()` again and may get the same number
    // as before.
    connect(method, &QInputMethod::keyboardRectangleChanged, this, &KeyboardInsetSource::insetChanged);
    connect(method, &QInputMethod::visibleChanged, this, &KeyboardInsetSource::insetChanged);
    connect(method, &QInputMethod::animatingChanged, this, &KeyboardInsetSource::insetChanged);
}

double InputMethodKeyboardInset::inset() const {
    const QInputMethod *method = QGuiApplication::inputMethod();
    // The rectangle is in logical pixels already; a hidden keyboard may keep its last one.
    return method->isVisible() ? std::max(0.0, method->keyboardRectangle().height()) : 0.0;
}
