#pragma once

#include "shared/widgets/kit_widget.h"

class QLineEdit;
class SqueezeCaretField;

// The search input of the link pickers: a rounded, filled one-line field with the application's
// caret, a search icon at its start and, while it holds text, a button at its end that clears it.
class LinkPickerSearchField final : public KitWidget {
    Q_OBJECT
public:
    explicit LinkPickerSearchField(const QString &hint, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_line; }
    SqueezeCaretField *field() const { return m_field; }
    QRectF clearButtonRect() const;
    QSize sizeHint() const override;

signals:
    void textChanged(const QString &text);
    // Down from the field: the list below takes the keyboard.
    void leaveDown();
    // Enter in the field.
    void submitted();
    void focusChanged(bool focused);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void environmentChanged() override;

private:
    void applyLook();

    QLineEdit *m_line;
    SqueezeCaretField *m_field;
    // The clear button was pressed; a release on it clears.
    bool m_clearPressed = false;
};
