#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <optional>

// What a list shows when it has nothing: a large icon, a title, a message and a filled button
// with a plus, centred in the space it is given. Enter and Space press the button.
class EmptyState final : public KitWidget {
    Q_OBJECT
public:
    struct Content {
        AppIcon icon;
        QString title;
        QString message;
        QString actionLabel;
        QColor actionColor;
        std::optional<double> iconFill;
    };

    explicit EmptyState(Content content, QWidget *parent = nullptr);

    const Content &content() const { return m_content; }
    // The button, in this widget's coordinates.
    QRectF actionRect() const;
    QSize sizeHint() const override;

signals:
    void actionTriggered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Layout {
        QRectF icon, title, message, action;
    };
    Layout layout() const;

    Content m_content;
    bool m_pressed = false;
};
