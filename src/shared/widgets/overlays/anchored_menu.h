#pragma once

#include "shared/animations/animation_controller.h"
#include "shared/animations/keyed_fades.h"
#include "shared/utils/app_icon.h"
#include "shared/widgets/overlays/overlay_entry.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

struct AppColors;

// What stands before an option's label: an icon, 16 px in the secondary text colour unless the
// option asks otherwise, or a filled dot. Sizes are logical pixels; the colour is taken from the
// theme when the row is painted.
struct AnchoredMenuLeading {
    enum class Shape { icon, dot };
    using Color = std::function<QColor(const AppColors &)>;

    // Not explicit: an option given just an icon keeps the menu's own size and colour.
    AnchoredMenuLeading(AppIcon glyph) : icon(glyph) {}
    static AnchoredMenuLeading iconOf(AppIcon glyph, double size, Color color = {}) {
        AnchoredMenuLeading leading(glyph);
        leading.size = size;
        leading.color = std::move(color);
        return leading;
    }
    static AnchoredMenuLeading dot(double diameter, Color color) {
        AnchoredMenuLeading leading(AppIcon{});
        leading.shape = Shape::dot;
        leading.size = diameter;
        leading.color = std::move(color);
        return leading;
    }

    Shape shape = Shape::icon;
    AppIcon icon;
    double size = 16;
    // None: the secondary text colour.
    Color color;
};

template <typename T>
struct AnchoredMenuOption {
    T value;
    QString label;
    std::optional<AnchoredMenuLeading> leading;
    bool selected = false;
    bool destructive = false;
    // A disabled entry is drawn in the tertiary colour and cannot be chosen.
    bool enabled = true;
};

template <typename T>
struct AnchoredMenuDivider {};

template <typename T>
using AnchoredMenuEntry = std::variant<AnchoredMenuOption<T>, AnchoredMenuDivider<T>>;

// The small pop-up menu that opens at a point, usually where the button went down. It opens to
// the right of and below the point, to its left when the right has no room, and moves up when
// the bottom has none, keeping 8 px from the window's edges. Entries taller than the window
// scroll. A click outside closes it with no answer; Up, Down, Enter and Escape work as well.
class AnchoredMenu final : public OverlayEntry {
    Q_OBJECT
public:
    bool belongsToScreen() const override { return true; }
    void dismiss() override { finish(std::nullopt); }

    struct Row {
        QString label;
        std::optional<AnchoredMenuLeading> leading;
        bool selected = false;
        bool destructive = false;
        bool divider = false;
        bool enabled = true;
    };
    // The index of the chosen row, or none when dismissed.
    using Done = std::function<void(std::optional<int> index)>;

    static constexpr double kMargin = 8;
    static constexpr double kMaxWidth = 250;

    // The panel's top-left corner in a window of `window` size, for a panel of `panel` size.
    static QPointF position(QPointF anchor, QSizeF panel, QSizeF window);

    // On the overlay host of `context`'s window; `done` runs once, and only while `context` lives.
    static AnchoredMenu *show(QWidget *context, QPoint globalPosition, QList<Row> rows, Done done);
    // The same with rows `rowHeight` logical pixels tall instead of the compact default.
    static AnchoredMenu *show(QWidget *context, QPoint globalPosition, QList<Row> rows, double rowHeight,
                              Done done);

    QRectF panelRect() const { return m_panel; }
    // The row's rectangle in this widget, scrolled; empty for an index out of range.
    QRectF rowRect(int index) const;
    bool isClosing() const { return m_closing; }
    double opacity() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void environmentChanged() override;

private:
    AnchoredMenu(QWidget *context, QPointF anchor, QList<Row> rows, double rowHeight, Done done);

    void relayout();
    double contentHeight() const;
    std::optional<int> rowAt(QPointF point) const;
    void setHighlighted(std::optional<int> index);
    void moveHighlight(int step);
    void ensureVisible(int index);
    void finish(std::optional<int> index);

    QPointer<QWidget> m_context;
    QPointF m_anchor;
    QList<Row> m_rows;
    QList<double> m_rowTops;
    double m_rowHeight;
    Done m_done;
    QRectF m_panel;
    double m_scroll = 0;
    std::optional<int> m_highlighted;
    AnimationController m_fade;
    // Each row's fill, fading in as the pointer enters it and out as it leaves.
    KeyedFades m_hover;
    QPointer<QWidget> m_focusBefore;
    bool m_pressedInside = false;
    bool m_closing = false;
    bool m_started = false;
};

// Opens the menu at `globalPosition`; `done` gets the chosen option's value, or none when the
// menu is dismissed. It runs once, and only while `context` lives.
template <typename T>
AnchoredMenu *showAnchoredMenu(QWidget *context, QPoint globalPosition, QList<AnchoredMenuEntry<T>> entries,
                               std::function<void(std::optional<T>)> done) {
    QList<AnchoredMenu::Row> rows;
    QList<std::optional<T>> values;
    for (const auto &entry : entries) {
        if (const auto *option = std::get_if<AnchoredMenuOption<T>>(&entry)) {
            rows.append(AnchoredMenu::Row{option->label, option->leading, option->selected,
                                          option->destructive, false, option->enabled});
            values.append(option->value);
        } else {
            rows.append(AnchoredMenu::Row{.divider = true});
            values.append(std::nullopt);
        }
    }
    return AnchoredMenu::show(context, globalPosition, std::move(rows),
                              [values = std::move(values), done = std::move(done)](std::optional<int> index) {
                                  if (done) {
                                      done(index ? values.value(*index) : std::nullopt);
                                  }
                              });
}
