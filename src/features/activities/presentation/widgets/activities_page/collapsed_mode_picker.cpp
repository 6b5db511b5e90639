/*
 * A round button opens a column of the other modes on the window, and one animation value drives
 * that menu's fade both ways. open() builds the menu, ties the fade's ticks to it and puts an
 * event filter on the application; close() removes the filter, runs the fade back and deletes the
 * menu when it ends. m_menu is cleared as soon as closing starts, so isOpen() is already false
 * while the old menu is still being drawn. In the glass look the button's shadow is a sibling
 * widget on the parent, which refresh() and event() keep in step with the button.
 */
#include "features/activities/presentation/widgets/activities_page/collapsed_mode_picker.h"

#include "app/theme/app_shadows.h"
#include "app/theme/fade_level.h"
#include "features/activities/presentation/widgets/activities_page/nav_icon_button.h"
#include "shared/animations/animation_controller.h"
#include "shared/utils/easing.h"
#include "shared/widgets/transparent_picture.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QList<BoxShadow> glassShadow(const AppColors &colors) {
    return AppShadows::elevation(colors.shadow);
}

// The furthest reach of the shadows in unscaled units, 0 when there are none. Callers pass it
// through px() before they use it as a widget margin.
double glassShadowExtent(const AppColors &colors) {
    double extent = 0;
    for (const BoxShadow &shadow : glassShadow(colors))
        extent = std::max(extent, AppShadows::extent(shadow));
    return extent;
}

// The glass button's shadow, painted on the picker's parent under it: the shadow reaches past
// the picker, whose size the bar lays out as the circle's own. Takes no input.
class GlassShadowUnderlay final : public KitWidget {
public:
    explicit GlassShadowUnderlay(QWidget *parent) : KitWidget(parent) {
        setObjectName(QStringLiteral("ModePickerShadow"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    // Covers `circle` (in the parent) and the room its shadow takes.
    void follow(const QRect &circle) {
        // Rounded up so that the last fraction of a pixel of shadow is not cut off: a reach of
        // 10.2 px takes 11 px of room.
        const int room = int(std::ceil(px(glassShadowExtent(colors()))));
        setGeometry(circle.adjusted(-room, -room, room, room));
        // The circle in the underlay's own coordinates. With 11 px of room, a circle at (100, 50)
        // in the parent puts the underlay at (89, 39) and the circle at (11, 11) inside it.
        m_circle = QRectF(circle.translated(-geometry().topLeft()));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        AppShadows::paint(painter, m_circle, m_circle.width() / 2, glassShadow(colors()));
    }

private:
    QRectF m_circle;
};

// The menu's rounded card with its shadow, which the menu leaves `shadowRoom` px of room for
// around the card; with the glass look the circles stand alone, each with its shadow. While it
// opens or closes it draws a picture of itself faded and scaled about its top centre, its buttons
// hidden.
class PickerMenu final : public KitWidget {
public:
    PickerMenu(QColor background, double radius, bool glass, int shadowRoom, QWidget *parent)
        : KitWidget(parent), m_background(std::move(background)), m_radius(radius), m_glass(glass),
          m_shadowRoom(shadowRoom) {}

    // `t` runs 0 → 1 as the menu opens and back as it closes.
    void setProgress(double t) {
        m_t = t;
        const bool resting = t >= 1.0;
        const QList<QWidget *> items = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // The picture is taken on the first step below 1, before the buttons are hidden, so that
        // it contains them. Later steps of the same fade find it and just change the opacity and
        // scale, and reaching 1 drops it and shows the live buttons again.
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
    // Runs from 0.85 at `t` = 0 to 1 at `t` = 1. The input is clamped, but the curve itself may
    // pass 1 on the way, which draws the menu slightly larger than its resting size for a moment.
    static double scaleAt(double t) { return 0.85 + 0.15 * Easing::kEaseOutBack(std::clamp(t, 0.0, 1.0)); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!m_picture.isNull() && !m_drawingPicture) {
            const double s = currentScale();
            // The top centre of what shows, below the shadow's room.
            const QPointF origin(width() / 2.0, m_shadowRoom);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setOpacity(std::clamp(m_t, 0.0, 1.0));
            // Moving to the origin, scaling and moving back keeps that point fixed. At a scale of
            // 0.85, something 100 px below the card's top edge is drawn 85 px below it, and the
            // top edge stays put.
            painter.translate(origin);
            painter.scale(s, s);
            painter.translate(-origin);
            painter.drawPixmap(0, 0, m_picture);
            return;
        }
        if (m_glass) {
            for (const QWidget *circle : findChildren<NavIconButton *>(Qt::FindDirectChildrenOnly))
                AppShadows::paint(painter, QRectF(circle->geometry()), circle->width() / 2.0,
                                  glassShadow(colors()));
        }
        if (m_glass) return;
        const QRectF card = QRectF(rect()).adjusted(m_shadowRoom, m_shadowRoom, -m_shadowRoom, -m_shadowRoom);
        AppShadows::paint(painter, card, px(m_radius), glassShadow(colors()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_background);
        painter.drawRoundedRect(card, px(m_radius), px(m_radius));
    }

private:
    QColor m_background;
    double m_radius;
    bool m_glass;
    int m_shadowRoom;
    QPixmap m_picture;
    double m_t = 1;
    bool m_drawingPicture = false;
};

} // namespace

CollapsedModePicker::CollapsedModePicker(Options options, QWidget *parent)
    : KitWidget(parent), m_options(std::move(options)),
      m_fade(std::make_unique<AnimationController>(std::chrono::milliseconds(180))) {
    setObjectName(QStringLiteral("CollapsedModePicker"));
    m_button = new NavIconButton(ActivityModeIcons::kList, this);
    connect(m_button, &NavIconButton::tapped, this, [this] { isOpen() ? close() : open(); });
    refresh();
}

CollapsedModePicker::~CollapsedModePicker() {
    qApp->removeEventFilter(this);
    // The shadow is a child of the parent widget, so it would outlive the picker if it were not
    // deleted here. The guarded pointer is null when the parent has already destroyed it.
    delete m_shadow.data();
    // Leaving the screen ends the menu at once.
    if (m_menu) m_menu->deleteLater();
}

void CollapsedModePicker::setOptions(Options options) {
    m_options = std::move(options);
    refresh();
}

// Derives the button's whole look from the options and the theme, so it can run again after either
// changes. An open menu is not touched and keeps the modes and colours it was built with.
void CollapsedModePicker::refresh() {
    const ModePickerKeys keys =
        modePickerKeys(m_options.modeOrder, m_options.displayMode, m_options.viewMode);
    const QColor accent = theme().colors.accentOrange;
    // Just the icon is taken from this spec, so both callbacks are left empty; open() passes the
    // real ones.
    m_button->setIcon(activityModeSpec(m_options.displayMode, keys.current, {}, {}, m_options.viewMode).icon);
    m_button->setSize(m_options.size);
    m_button->setIconSize(m_options.glass ? 20 : 18);
    // The glass is the kit's translucent fill, in place of a blur of what lies behind.
    m_button->setBackgroundColor(m_options.glass ? faded(colors().glassSurface, FadeLevel::heavy)
                                                 : faded(accent, FadeLevel::wash));
    m_button->setIconColor(accent);
    m_button->setBorderColor(m_options.glass ? std::optional(colors().glassBorder) : std::nullopt);
    m_button->setGeometry(0, 0, ipx(m_options.size), ipx(m_options.size));
    updateGeometry();
    placeShadow();
}

void CollapsedModePicker::placeShadow() {
    QWidget *host = parentWidget();
    // Visibility is asked relative to the parent, which makes it true even before the parent
    // itself is on screen. The shadow is then in place when the parent appears.
    if (!m_options.glass || !host || !isVisibleTo(host)) {
        if (m_shadow) m_shadow->hide();
        return;
    }
    // stackUnder() works between siblings, so after the picker has moved to another parent the old
    // underlay is of no use and a new one is made there.
    if (!m_shadow || m_shadow->parentWidget() != host) {
        delete m_shadow.data();
        m_shadow = new GlassShadowUnderlay(host);
    }
    static_cast<GlassShadowUnderlay *>(m_shadow.data())->follow(geometry());
    m_shadow->stackUnder(this);
    m_shadow->show();
}

bool CollapsedModePicker::event(QEvent *event) {
    const bool handled = KitWidget::event(event);
    // After these events the shadow's place, visibility or parent can be out of date. Being a
    // sibling, it is not moved or hidden along with the picker by Qt.
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        placeShadow();
        break;
    default:
        break;
    }
    return handled;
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
    // Room for the shadows: the card's, or each glass circle's.
    const int shadowRoom = int(std::ceil(px(glassShadowExtent(colors()))));
    // The corner radius is the circles' radius plus the 4 px they stand inside the card, so the
    // curves share a centre: a size of 38 gives 19 + 4 = 23.
    auto *menu = new PickerMenu(background, m_options.size / 2 + 4, m_options.glass, shadowRoom, window());
    menu->setObjectName(QStringLiteral("ModePickerMenu"));
    const double gap = m_options.glass ? 8 : 6;
    auto *column = new QVBoxLayout(menu);
    // The card holds its circles 4 px in; glass circles stand alone.
    const int margin = m_options.glass ? shadowRoom : shadowRoom + ipx(4);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(ipx(gap));
    for (const QString &key : keys.menu) {
        const ActivityModeSpec mode =
            activityModeSpec(m_options.displayMode, key, m_options.onSelectDisplayMode,
                             m_options.onToggleView, m_options.viewMode);
        auto *item = new NavIconButton(mode.icon, menu);
        item->setObjectName(QStringLiteral("mode-") + key);
        item->setSize(m_options.size);
        item->setIconSize(m_options.glass ? 20 : 18);
        item->setIconColor(m_options.glass ? colors().textPrimary : colors().accentOrange);
        item->setBackgroundColor(m_options.glass ? faded(colors().glassSurface, FadeLevel::heavy)
                                                 : faded(colors().accentOrange, FadeLevel::wash));
        item->setBorderColor(m_options.glass ? std::optional(colors().glassBorder) : std::nullopt);
        connect(item, &NavIconButton::tapped, this, [this, onTap = mode.onTap] {
            // The callback may change the page and destroy this picker, so close() runs only if
            // the picker is still there.
            QPointer self(this);
            if (onTap) onTap();
            if (self) close();
        });
        column->addWidget(item);
    }
    menu->adjustSize();
    // Top centre 8 px below the button's bottom centre.
    const QPoint anchor = mapTo(window(), QPoint(width() / 2, height() + ipx(8)));
    // Raised by the shadow's room so that the visible card or first circle starts at the anchor,
    // not the empty margin: with the anchor at y 56 and 20 px of room, the menu's top is at 36.
    menu->move(anchor.x() - menu->width() / 2, anchor.y() - shadowRoom);
    menu->show();
    menu->raise();
    m_menu = menu;
    // Comes after show() and the layout, because this first step takes the picture that the fade
    // draws.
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
        // Qt calls slots in the order they were connected, so fadeMenu() has already shown the
        // buttons again when this runs; a hidden button could not take the focus. The comparison
        // skips a menu that is no longer the open one.
        if (menu && menu == m_menu)
            if (auto *first = menu->findChild<NavIconButton *>()) first->setFocus();
    });
}

void CollapsedModePicker::close() {
    qApp->removeEventFilter(this);
    if (!m_menu) return;
    // It fades out, taking no clicks, and goes once the fade ends.
    QPointer<QWidget> leaving = m_menu;
    // From here on the picker counts as closed: a tap on the button opens a new menu, and
    // menuScale() gives 0. `leaving` alone keeps track of the widget for the rest of the fade.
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

// The cast relies on callers passing menus built by open() alone. A menu destroyed during the fade
// arrives as null and is skipped.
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
    // The filter also sees events sent to objects that are not widgets, such as the native
    // window's object, which gets the press first. Those pass, and the press is judged when it
    // reaches a widget.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        // The round button counts as inside, so its press goes through and its own tap closes the
        // menu. A press elsewhere is swallowed and does no more than close it.
        const bool inside =
            widget && (widget == m_menu || m_menu->isAncestorOf(widget) || widget == m_button);
        if (!inside) {
            close();
            return true;
        }
    }
    return false;
}
