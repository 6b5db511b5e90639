#include "features/activities/presentation/widgets/activities_page/collapsed_mode_picker.h"

#include "app/theme/fade_level.h"
#include "shared/animations/animation_controller.h"
#include "shared/utils/easing.h"
#include "shared/widgets/circle_icon_button.h"
#include "shared/widgets/transparent_picture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The menu's rounded card; with the glass look the circles stand alone. While it opens or closes
// it draws a picture of itself faded and scaled about its top centre, its buttons hidden.
class PickerMenu final : public KitWidget {
public:
    PickerMenu(QColor background, double radius, QWidget *parent)
        : KitWidget(parent), m_background(std::move(background)), m_radius(radius) {}

    // `t` runs 0 → 1 as the menu opens and back as it closes.
    void setProgress(double t) {
        m_t = t;
        const bool resting = t >= 1.0;
        const QList<QWidget *> items = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        if (!resting && m_picture.isNull()) {
            m_drawingPicture = true;
            m_picture = transparentPicture(this, rect());
            m_drawingPicture = false;
            for (QWidget *item : items)
                item->hide();
        } else if (resting && !m_picture.isNull()) {
            m_picture = QPixmap();
            for (QWidget *item : items)
                item->show();
        }
        update();
    }
    bool isResting() const { return m_picture.isNull(); }
    // The scale the menu is drawn at now.
    double currentScale() const { return scaleAt(m_t); }
    static double scaleAt(double t) { return 0.85 + 0.15 * Easing::kEaseOutBack(std::clamp(t, 0.0, 1.0)); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!m_picture.isNull() && !m_drawingPicture) {
            const double s = currentScale();
            const QPointF origin(width() / 2.0, 0);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setOpacity(std::clamp(m_t, 0.0, 1.0));
            painter.translate(origin);
            painter.scale(s, s);
            painter.translate(-origin);
            painter.drawPixmap(0, 0, m_picture);
            return;
        }
        if (m_background.alpha() == 0) return;
        painter.setPen(QPen(colors().shadow, px(1)));
        painter.setBrush(m_background);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), px(m_radius), px(m_radius));
    }

private:
    QColor m_background;
    double m_radius;
    QPixmap m_picture;
    double m_t = 1;
    bool m_drawingPicture = false;
};

} // namespace

CollapsedModePicker::CollapsedModePicker(Options options, QWidget *parent)
    : KitWidget(parent), m_options(std::move(options)),
      m_fade(std::make_unique<AnimationController>(std::chrono::milliseconds(180))) {
    setObjectName(QStringLiteral("CollapsedModePicker"));
    m_button = new CircleIconButton(ActivityModeIcons::kList, this);
    m_button->setFocusPolicy(Qt::StrongFocus);
    connect(m_button, &CircleIconButton::tapped, this, [this] { isOpen() ? close() : open(); });
    refresh();
}

CollapsedModePicker::~CollapsedModePicker() {
    qApp->removeEventFilter(this);
    // Leaving the screen ends the menu at once.
    if (m_menu) m_menu->deleteLater();
}

void CollapsedModePicker::setOptions(Options options) {
    m_options = std::move(options);
    refresh();
}

void CollapsedModePicker::refresh() {
    const ModePickerKeys keys =
        modePickerKeys(m_options.modeOrder, m_options.displayMode, m_options.viewMode);
    const QColor accent = theme().colors.accentOrange;
    m_button->setIcon(activityModeSpec(m_options.displayMode, keys.current, {}, {}, m_options.viewMode).icon);
    m_button->setSize(m_options.size);
    m_button->setIconSize(m_options.glass ? 20 : 18);
    // The glass is the kit's translucent fill, in place of a blur of what lies behind.
    m_button->setBackgroundColor(m_options.glass ? faded(colors().glassSurface, FadeLevel::heavy)
                                                 : faded(accent, FadeLevel::wash));
    m_button->setIconColor(accent);
    m_button->setGeometry(0, 0, ipx(m_options.size), ipx(m_options.size));
    updateGeometry();
}

void CollapsedModePicker::environmentChanged() {
    KitWidget::environmentChanged();
    refresh();
}

QSize CollapsedModePicker::sizeHint() const {
    return QSize(ipx(m_options.size), ipx(m_options.size));
}

void CollapsedModePicker::open() {
    if (isOpen() || !window()) return;
    const ModePickerKeys keys =
        modePickerKeys(m_options.modeOrder, m_options.displayMode, m_options.viewMode);
    m_menuKeys = keys.menu;
    const QColor background = m_options.glass  ? QColor(Qt::transparent)
                              : theme().isDark ? faded(colors().surfaceVariant, FadeLevel::half)
                                               : colors().surface;
    auto *menu = new PickerMenu(background, m_options.size / 2 + 4, window());
    menu->setObjectName(QStringLiteral("ModePickerMenu"));
    const double gap = m_options.glass ? 8 : 6;
    auto *column = new QVBoxLayout(menu);
    column->setContentsMargins(ipx(4), ipx(4), ipx(4), ipx(4));
    column->setSpacing(ipx(gap));
    for (const QString &key : keys.menu) {
        const ActivityModeSpec mode =
            activityModeSpec(m_options.displayMode, key, m_options.onSelectDisplayMode,
                             m_options.onToggleView, m_options.viewMode);
        auto *item = new CircleIconButton(mode.icon, menu);
        item->setObjectName(QStringLiteral("mode-") + key);
        item->setSize(m_options.size);
        item->setIconSize(m_options.glass ? 20 : 18);
        item->setIconColor(m_options.glass ? colors().textPrimary : colors().accentOrange);
        item->setBackgroundColor(m_options.glass ? faded(colors().glassSurface, FadeLevel::heavy)
                                                 : faded(colors().accentOrange, FadeLevel::wash));
        item->setFocusPolicy(Qt::StrongFocus);
        connect(item, &CircleIconButton::tapped, this, [this, onTap = mode.onTap] {
            QPointer self(this);
            if (onTap) onTap();
            if (self) close();
        });
        column->addWidget(item);
    }
    menu->adjustSize();
    // Top centre 8 px below the button's bottom centre.
    const QPoint anchor = mapTo(window(), QPoint(width() / 2, height() + ipx(8)));
    menu->move(anchor.x() - menu->width() / 2, anchor.y());
    menu->show();
    menu->raise();
    m_menu = menu;
    menu->setProgress(0);
    m_fade->disconnect(this);
    connect(m_fade.get(), &AnimationController::ticked, this,
            [this, menu = QPointer<QWidget>(menu)] { fadeMenu(menu); });
    connect(m_fade.get(), &AnimationController::finished, this,
            [this, menu = QPointer<QWidget>(menu)] { fadeMenu(menu); });
    m_fade->forward(false);
    // Clicks anywhere else close the menu, so the whole application is watched while it is open.
    qApp->installEventFilter(this);
    // The buttons come back once the menu has grown; the first then takes the keyboard.
    connect(m_fade.get(), &AnimationController::finished, this, [this, menu = QPointer<QWidget>(menu)] {
        if (menu && menu == m_menu)
            if (auto *first = menu->findChild<CircleIconButton *>()) first->setFocus();
    });
}

void CollapsedModePicker::close() {
    qApp->removeEventFilter(this);
    if (!m_menu) return;
    // It fades out, taking no clicks, and goes once the fade ends.
    QPointer<QWidget> leaving = m_menu;
    m_menu = nullptr;
    m_menuKeys.clear();
    leaving->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fade->disconnect(this);
    connect(m_fade.get(), &AnimationController::ticked, this, [this, leaving] { fadeMenu(leaving); });
    connect(m_fade.get(), &AnimationController::finished, this, [leaving] {
        if (leaving) leaving->deleteLater();
    });
    m_fade->reverse();
}

void CollapsedModePicker::fadeMenu(QWidget *menu) {
    if (auto *picker = static_cast<PickerMenu *>(menu)) picker->setProgress(m_fade->value());
}

double CollapsedModePicker::menuScale() const {
    return m_menu ? PickerMenu::scaleAt(m_fade->value()) : 0;
}

bool CollapsedModePicker::eventFilter(QObject *watched, QEvent *event) {
    if (!m_menu) return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        const bool inside =
            widget && (widget == m_menu || m_menu->isAncestorOf(widget) || widget == m_button);
        if (!inside) {
            close();
            return true;
        }
    }
    return false;
}
