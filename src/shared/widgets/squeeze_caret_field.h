#pragma once

#include "app/theme/app_typography.h"
#include "shared/widgets/animated_squeeze_caret.h"
#include "shared/widgets/kit_widget.h"

#include <QList>
#include <QMarginsF>

#include <chrono>
#include <optional>

// A text field with the application's caret and hint over an editor the caller builds (a
// QLineEdit for one line, a QPlainTextEdit or QTextEdit for several). The editor keeps all of its
// editing; its own caret is hidden. Layers, bottom to top: the editor, the hint while the text is
// empty, the caller's overlays, the caret. None of the layers above the editor takes input.
class SqueezeCaretField final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        TextStyle style;
        QColor caretColor;
        double caretHeight = 20;
        double caretWidth = 2;
        std::chrono::milliseconds blinkPeriod{600};
        // Where the text starts inside the field (past a leading icon, for instance).
        QMarginsF padding;
        QString hintText;
        // None: `style` with its colour at the soft step.
        std::optional<TextStyle> hintStyle;
    };

    // The field owns `editor`.
    SqueezeCaretField(QWidget *editor, Options options, QWidget *parent = nullptr);

    QWidget *editor() const { return m_editor; }
    AnimatedSqueezeCaret *caret() const { return m_caret; }
    // Drawn between the hint and the caret; the field owns it.
    void addOverlay(QWidget *overlay);
    void setHintText(const QString &hint);
    const QString &hintText() const { return m_options.hintText; }
    void setHintStyle(std::optional<TextStyle> style);
    // The text's look and the caret's height, for a field whose look follows the window's width.
    void setTextStyle(const TextStyle &style, double caretHeight);
    // The caller's own rules for the editor (its colours, say), kept under the field's font rule
    // whenever that is written again.
    void setEditorStyleSheet(const QString &sheet);
    bool isHintShown() const;
    // The font the hint is drawn in: the hint style's, or the text's when it has none.
    QFont hintFont() const;
    // The editor's text, whichever kind it is.
    QString text() const;

    // The style that answers a zero-width text cursor, so an editor draws none of its own.
    static void hideNativeCaret(QWidget *editor);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TextStyle hintStyle() const;
    void applyTextStyle();
    void placeLayers();

    QWidget *m_editor;
    Options m_options;
    QString m_callerStyleSheet;
    QWidget *m_hint;
    QList<QWidget *> m_overlays;
    AnimatedSqueezeCaret *m_caret;
};
