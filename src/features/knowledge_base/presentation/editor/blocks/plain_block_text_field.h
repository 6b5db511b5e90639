#pragma once

#include "app/theme/app_typography.h"
#include "shared/widgets/kit_widget.h"

class QPlainTextEdit;
class SqueezeCaretField;

// The one plain text of a callout or a code block: grows with its text from `minLines`, draws
// the kit's caret and hint, and hands every edit out whole. An outside change (an undo, a
// take-over) replaces the text and keeps a selection that still fits.
class PlainBlockTextField final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        TextStyle style;
        QColor caretColor;
        double caretHeight = 16;
        QString hint;
        std::optional<TextStyle> hintStyle;
        int minLines = 1;
        // The selected text's ground and ink; invalid: the look's.
        QColor selectionFill;
        QColor selectionInk;
    };

    explicit PlainBlockTextField(Options options, QWidget *parent = nullptr);

    QString text() const;
    // From the block; nothing when it is the text shown.
    void setBlockText(const QString &text);
    QPlainTextEdit *editor() const { return m_edit; }
    SqueezeCaretField *field() const { return m_field; }
    void setHint(const QString &hint);
    // The look's colours, taken again when the look changes.
    void setColors(const QColor &text, const QColor &hint, const QColor &caret);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {ipx(300), heightForWidth(ipx(300))}; }

signals:
    void textEdited(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitHeight();
    QString editorStyleSheet() const;

    Options m_options;
    QPlainTextEdit *m_edit;
    SqueezeCaretField *m_field;
    bool m_applying = false;
};
