#pragma once

#include "shared/widgets/kit_widget.h"

#include <QMargins>

#include <functional>
#include <optional>

class InstantPressedFeedback;
class QVBoxLayout;

// The rounded card of settings-like rows: radius 20 on compact windows and 16 otherwise, the
// card surface unless told otherwise, and the press feedback when it has a tap action.
class ContentCard final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        // Logical; none: 16 by 8 on compact windows, 12 by 6 otherwise.
        std::optional<QMarginsF> padding;
        std::optional<QColor> color;
        std::optional<QColor> borderColor;
        bool showBorder = false;
        std::function<void()> onTap;
    };

    explicit ContentCard(QWidget *child, QWidget *parent = nullptr);
    ContentCard(QWidget *child, Options options, QWidget *parent = nullptr);

    static double radiusFor(WindowSizeClass sizeClass);
    // The press highlight of a tappable card in `context`'s look and width class; a surface that
    // takes the presses for a card drawn inside it reacts with the same.
    static QColor pressHighlightFor(const QWidget *context);
    double radius() const { return radiusFor(sizeClass()); }
    QWidget *child() const { return m_child; }
    InstantPressedFeedback *feedback() const { return m_feedback; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void environmentChanged() override;

private:
    void applyMetrics();

    QWidget *m_child;
    Options m_options;
    QVBoxLayout *m_layout;
    InstantPressedFeedback *m_feedback = nullptr;
};
