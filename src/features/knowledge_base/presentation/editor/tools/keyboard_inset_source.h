#pragma once

#include <QObject>

// How far an on-screen keyboard covers the bottom of the window, in logical pixels; 0 without
// one. A source of its own so that tests and the gallery can raise a keyboard that this desktop
// never shows.
class KeyboardInsetSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual double inset() const = 0;

signals:
    void insetChanged();
};

// The input method's keyboard, as the platform reports it.
class InputMethodKeyboardInset final : public KeyboardInsetSource {
    Q_OBJECT
public:
    explicit InputMethodKeyboardInset(QObject *parent = nullptr);
    double inset() const override;
};
