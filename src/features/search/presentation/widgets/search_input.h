#pragma once

#include "shared/widgets/kit_widget.h"

class QLineEdit;
class SqueezeCaretField;

// The search's input: a 48 px rounded box with a search icon, the application's caret and, while
// it holds text, a button that empties it. Up, Down and Enter in the field are passed on.
class SearchInput final : public KitWidget {
    Q_OBJECT
public:
    explicit SearchInput(const QString &hint, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_line; }
    QRectF clearButtonRect() const;
    void setHint(const QString &hint);
    QString hint() const;
    void clear();
    QSize sizeHint() const override;
    // Paints the dialog's panel surface around its rounded box itself and says it is opaque, so
    // that a key repaints the input alone, not the window beneath the dialog.
    void setOnPanelSurface(bool onPanelSurface);

signals:
    void queryChanged(const QString &query);
    void moveHighlight(int step);
    void activateHighlight();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void environmentChanged() override;

private:
    void applyLook();
    void placeField();

    QLineEdit *m_line;
    SqueezeCaretField *m_field;
    bool m_onPanelSurface = false;
    bool m_clearButtonHidden = true;
};
