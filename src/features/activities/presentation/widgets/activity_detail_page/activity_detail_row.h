#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <QColor>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <optional>

class InstantPressedFeedback;

// One row of the activity form. On desktop it is a property row: a 188 px label column (small
// icon and label), then the value in a pill at the far end (its close button inside, before the
// chevron), or a control of the caller's. On compact it is a list row: the icon, the text filling
// the row, an optional value, the close button and a chevron.
// A tappable row takes the keyboard focus; Enter or Space press it like a click, and then
// report the row's lower left corner as the press position so that anchored pickers open below it.
class ActivityDetailRow final : public KitWidget {
    Q_OBJECT
public:
    static constexpr double kLabelColumn = 188;

    struct Content {
        bool desktop = false;
        QString label;
        std::optional<AppIcon> icon;
        std::optional<QColor> iconColor;
        // Desktop: the pill's text; compact: muted text before the chevron.
        QString value;
        std::optional<AppIcon> valueIcon;
        std::optional<QColor> valueIconColor;
        std::optional<QColor> leadingDot;
        bool pill = true;
        bool chevron = true;
        // The whole row in this colour (the destructive rows).
        std::optional<QColor> tint;
        // Compact: the label in upper case is not wanted here; the row keeps its text as given.
        bool boldLabel = false;
        // Compact: the row in a rounded, bordered frame.
        bool framed = false;
        // Compact: the leading icon's size; 24 when none.
        std::optional<double> iconSize;
    };
    struct Callbacks {
        std::function<void()> onTap;
        std::function<void(QPointF globalPosition)> onTapDown;
        // Shows a small close button with its own target at the end.
        std::function<void()> onRemove;
    };

    ActivityDetailRow(Content content, Callbacks callbacks, QWidget *parent = nullptr);

    // A control at the far end in place of the pill (a switch, a stepper); the row owns it.
    void setTrailing(QWidget *trailing);
    QWidget *trailing() const { return m_trailing; }
    QWidget *removeButton() const { return showsRemove() ? m_remove : nullptr; }
    // In place, for a row that stays while its value changes: its own close button may be the
    // one that changed it.
    void setLabel(const QString &label);
    // Shows or hides the close button of a row made with `onRemove`.
    void setRemovable(bool removable);
    const Content &content() const { return m_content; }
    QRectF pillRect() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void environmentChanged() override;

private:
    void placeChildren();
    double rowHeight(int rowWidth) const;
    // Where the trailing control lies in a row of that width, its top at 0.
    QRect trailingRect(int rowWidth) const;
    bool showsRemove() const;
    double chevronRoom() const;

    Content m_content;
    Callbacks m_callbacks;
    InstantPressedFeedback *m_feedback = nullptr;
    QWidget *m_trailing = nullptr;
    QWidget *m_remove = nullptr;
    bool m_keyboardPress = false;
};

// A small round target that runs one action on a click, Enter or Space.
class ActivityDetailIconButton final : public KitWidget {
    Q_OBJECT
public:
    ActivityDetailIconButton(AppIcon icon, double size, double iconSize, std::function<void()> onTap,
                             QWidget *parent = nullptr);
    void setIconColor(std::optional<QColor> color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    AppIcon m_icon;
    double m_size;
    double m_iconSize;
    std::optional<QColor> m_color;
    std::function<void()> m_onTap;
};
