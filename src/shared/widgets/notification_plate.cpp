/*
 * Runs a plate's life on one animation controller: the first show plays it forward, and a
 * dismissal by the timer, the content or a caller plays it back. Each tick goes through
 * applyVisibility, which sets the opacity and calls place(), while placement derives the slide
 * from the same eased value, so fade and slide stay in step. When the backward run finishes, the
 * callback runs and the plate then removes itself from its host. The flags m_started, m_dismissing
 * and m_dismissedCalled let each stage happen once.
 */
#include "shared/widgets/notification_plate.h"

#include "app/theme/app_shadows.h"
#include "app/theme/fade_level.h"
#include "core/clock/clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/utils/easing.h"
#include "shared/widgets/overlays/overlay_host.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>

using namespace std::chrono_literals;

NotificationPlate::NotificationPlate(QColor accentColor, std::chrono::milliseconds duration,
                                     ContentBuilder contentBuilder, std::function<void()> onDismissed,
                                     QWidget *parent)
    : OverlayEntry(parent), m_accent(accentColor), m_duration(duration),
      m_onDismissed(std::move(onDismissed)), m_controller(400ms) {
    setAttribute(Qt::WA_TranslucentBackground);
    // applyVisibility casts graphicsEffect() without a null check, so the effect has to be set
    // before the first call below.
    setGraphicsEffect(new QGraphicsOpacityEffect(this));
    // The builder runs inside the constructor, while content() is still null. It may return null,
    // and the plate is then only as tall as its padding.
    m_content = contentBuilder(this, [this] { dismiss(); });
    if (m_content) m_content->setParent(this);
    connect(&m_controller, &AnimationController::ticked, this, [this] { applyVisibility(); });
    // A finish with m_dismissing unset, such as the end of the entrance, does nothing here.
    connect(&m_controller, &AnimationController::finished, this, [this] {
        if (m_dismissing && !m_dismissedCalled) {
            m_dismissedCalled = true;
            if (m_onDismissed) m_onDismissed();
            // Its entry goes with it.
            if (auto *host = qobject_cast<OverlayHost *>(parentWidget())) host->remove(this);
        }
    });
    applyVisibility();
}

void NotificationPlate::showEvent(QShowEvent *event) {
    OverlayEntry::showEvent(event);
    // A plate that is hidden and shown again neither replays its entrance nor restarts its timer.
    if (m_started) return;
    m_started = true;
    m_controller.forward();
    m_timer = AnimationClock::instance().singleShot(m_duration, this, [this] { dismiss(); });
}

void NotificationPlate::dismiss() {
    if (m_dismissing) return;
    m_dismissing = true;
    m_timer = {};
    m_controller.reverse();
    // Sent after m_dismissing is set, so a slot that asks isDismissing() already gets true.
    emit dismissing();
}

double NotificationPlate::visibility() const {
    return Easing::kEaseOutCubic(m_controller.value());
}

double NotificationPlate::shadowRoom() const {
    return px(32);
}

QMargins NotificationPlate::contentPadding() const {
    const int horizontal = ipx(sizeClass() == WindowSizeClass::compact ? 14 : 16);
    const int vertical = ipx(sizeClass() == WindowSizeClass::compact ? 12 : 14);
    return {horizontal, vertical, horizontal, vertical};
}

QRect NotificationPlate::boxRect() const {
    const int room = qRound(shadowRoom());
    return rect().adjusted(room, room, -room, -room);
}

// The result includes the shadow room on all sides. With px(n) equal to n, a wide 1000x800 host
// and content 40 high give a box 420 wide and 68 high at (290, 622), so the rectangle is (258,
// 590), 484x132. At visibility 0 the slide adds 68 to the top.
QRect NotificationPlate::placement(QSize hostSize) const {
    const bool compact = sizeClass() == WindowSizeClass::compact;
    const double side = px(compact ? 20 : 24);
    const double bottomInset = px(compact ? 100 : 110);
    double width = hostSize.width() - 2 * side;
    if (!compact) width = std::min(width, px(420));
    width = std::max(width, 0.0);
    const QMargins padding = contentPadding();
    const int contentWidth = std::max(0, qRound(width) - padding.left() - padding.right());
    // The content has to answer heightForWidth; a plain QWidget without a height-for-width layout
    // returns -1.
    const int contentHeight = m_content ? m_content->heightForWidth(contentWidth) : 0;
    const int boxHeight = contentHeight + padding.top() + padding.bottom();
    const int room = qRound(shadowRoom());
    const double left = (hostSize.width() - width) / 2;
    // Slides from one own height below its place.
    const double slide = (1 - visibility()) * boxHeight;
    const double top = hostSize.height() - bottomInset - boxHeight + slide;
    return QRect(qRound(left) - room, qRound(top) - room, qRound(width) + 2 * room, boxHeight + 2 * room);
}

void NotificationPlate::applyVisibility() {
    static_cast<QGraphicsOpacityEffect *>(graphicsEffect())->setOpacity(std::clamp(visibility(), 0.0, 1.0));
    // The plate is placed first because boxRect() reads the widget's current size.
    place();
    if (m_content) m_content->setGeometry(boxRect().marginsRemoved(contentPadding()));
}

void NotificationPlate::environmentChanged() {
    applyVisibility();
    OverlayEntry::environmentChanged();
}

void NotificationPlate::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool compact = sizeClass() == WindowSizeClass::compact;
    const double radius = px(compact ? 24 : 20);
    const QRectF box = boxRect();
    AppShadows::paint(painter, box, radius, AppShadows::overlayAdaptive(theme().isDark));
    const double border = px(2);
    painter.setPen(QPen(faded(m_accent, FadeLevel::tint), border));
    painter.setBrush(colors().panelSurface);
    // The pen is centred on its path, so moving the path in by half the border keeps the whole
    // stroke inside the box; the radius shrinks by the same amount.
    painter.drawRoundedRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2),
                            radius - border / 2, radius - border / 2);
}
