#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <functional>
#include <optional>

// A row of the tag editor: an icon, a label and, at its end, an optional text, an optional clear
// mark and a chevron; drawn as a pill on wider windows. A row with a tap action takes clicks
// anywhere but on the clear mark, and Enter or Space when focused, with the app's press
// reaction (the highlight at once, the action just after the release).
class InstantPressedFeedback;

class TagPropertyRow final : public KitWidget {
    Q_OBJECT
public:
    struct Content {
        AppIcon icon;
        std::optional<QColor> iconColor;
        QString label;
        std::optional<QColor> labelColor;
        QString trailing;
        std::optional<QColor> trailingColor;
        bool trailingBold = false;
        bool clearMark = false;
        bool chevron = false;
    };

    explicit TagPropertyRow(Content content, std::function<void()> onTap = {},
                            std::function<void()> onClear = {}, QWidget *parent = nullptr);

    void setContent(Content content);
    const Content &content() const { return m_content; }
    // Where the clear mark sits, when shown.
    QRectF clearRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QRectF trailingRect() const;

    Content m_content;
    std::function<void()> m_onTap;
    std::function<void()> m_onClear;
    InstantPressedFeedback *m_feedback = nullptr;
    std::optional<QPointF> m_pressAt;
    // The clear mark went down under the button; its release there clears.
    bool m_clearPressed = false;
};
