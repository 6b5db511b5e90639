#pragma once

#include "core/async/subscription.h"
#include "shared/animations/stepped_pulse.h"

#include <QColor>
#include <QMarginsF>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>

// The application's caret, drawn over an editor whose own caret is hidden: a rounded bar that
// blinks by squeezing to its vertical centre and growing back (ease-in-out, one period each
// way), stays solid while the user types and resumes 500 ms after the last edit. It shows only
// while the editor has focus and no text is selected. It never takes input.
class AnimatedSqueezeCaret final : public QWidget {
    Q_OBJECT
public:
    // Steps of the squeeze each way: at the usual 20 px a step moves the bar's ends by two or three
    // pixels, ten frames a second; each frame costs a repaint for as long as the caret blinks.
    static constexpr int kStepsPerWay = 6;

    struct Options {
        QColor color;
        double height = 20;
        double width = 2;
        std::chrono::milliseconds blinkPeriod{600};
        // Logical; the caret stays inside.
        QMarginsF padding;
    };

    // Covers `parent`; follows `editor` (a QLineEdit, QPlainTextEdit or QTextEdit inside it).
    AnimatedSqueezeCaret(QWidget *editor, Options options, QWidget *parent);

    void setOptions(Options options);
    const Options &options() const { return m_options; }

    // The caret's box at full height in this widget's pixels; none while it is not shown.
    std::optional<QRectF> caretRect() const { return m_caret; }
    // The drawn fraction of the height: 1 full, 0 nothing.
    double squeeze() const;
    bool isBlinking() const { return m_blink.isRunning(); }

    // Measures the caret again; the editor's signals call it.
    void refresh();

    // The editor's caret box in global coordinates.
    static QRectF cursorRectangle(const QWidget *editor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void edited();
    void startBlinking();
    void stopBlinking();
    bool editorHasFocus() const;
    bool hasSelection() const;

    QPointer<QWidget> m_editor;
    Options m_options;
    SteppedPulse m_blink;
    Subscription m_restart;
    std::optional<QRectF> m_caret;
};
