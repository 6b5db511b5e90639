#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <functional>
#include <optional>

// One button of the graph's zoom column: a rounded square on a translucent surface with a
// border and a soft shadow, holding an 18 px icon. Enter and Space tap it when focused.
class ZoomBtn final : public KitWidget {
    Q_OBJECT
public:
    ZoomBtn(AppIcon icon, std::function<void()> onTap, std::optional<QColor> iconColor = std::nullopt,
            QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    AppIcon m_icon;
    std::function<void()> m_onTap;
    std::optional<QColor> m_iconColor;
    bool m_pressed = false;
};

// Zoom in, zoom out and recentre, then the optional list and favourites buttons.
class ZoomControls final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onZoomIn;
        std::function<void()> onZoomOut;
        std::function<void()> onRecentre;
        std::function<void()> onShowList;
        std::function<void()> onShowFavorites;
    };
    explicit ZoomControls(Options options, QWidget *parent = nullptr);

    QList<ZoomBtn *> buttons() const { return m_buttons; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    void place();

    QList<ZoomBtn *> m_buttons;
};
