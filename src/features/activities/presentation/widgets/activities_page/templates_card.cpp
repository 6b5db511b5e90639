/*
 * Shows a panel in an overlay card that grows out from under a button and shrinks back when
 * closed. open() builds the card, puts it in the overlay host and starts the animation; close()
 * runs the same animation backwards, and its end removes the card from the host. The live panel is
 * visible only at rest, and in between a picture of it is painted, so animate() must run on each
 * tick and after each layout.
 */
#include "features/activities/presentation/widgets/activities_page/templates_card.h"

#include "app/theme/app_shadows.h"
#include "features/activities/presentation/widgets/activities_page/templates_panel.h"
#include "shared/utils/easing.h"
#include "shared/widgets/overlays/overlay_host.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// The widget and its children without a window background, so a dark look stays dark.
QPixmap transparentPicture(QWidget *widget, QRect area) {
    // The picture is made in device pixels, so it stays sharp on a scaled screen.
    const double ratio = widget->devicePixelRatioF();
    QPixmap picture((QSizeF(area.size()) * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    widget->render(&picture, QPoint(), QRegion(area), QWidget::DrawChildren);
    return picture;
}
} // namespace

QRectF TemplatesCard::cardRect(QRectF button, QSizeF window) {
    // A button ending at 100 in a window 400 high leaves 400 - 100 - 6 - 8 = 286; with no room
    // left the height is 0.
    const double height =
        std::min(kMaxHeight, std::max(0.0, window.height() - button.bottom() - 6 - kMargin));
    // The right edges line up unless that leaves the window: a button ending at 300 would give
    // -60, which becomes 8. The inner max keeps the upper bound from falling below the lower one,
    // which std::clamp requires.
    const double left =
        std::clamp(button.right() - kWidth, kMargin, std::max(kMargin, window.width() - kWidth - kMargin));
    return QRectF(left, button.bottom() + 6, kWidth, height);
}

TemplatesCard *TemplatesCard::open(QWidget *button, TemplatesPanel *panel) {
    OverlayHost *host = OverlayHost::of(button);
    if (!host) {
        // The card owns the panel from the call on, so it is freed even when no card can be made.
        delete panel;
        return nullptr;
    }
    auto *card = new TemplatesCard(button, panel);
    host->insert(card);
    card->place();
    card->show();
    card->setFocus();
    card->m_anim.forward();
    return card;
}

TemplatesCard::TemplatesCard(QWidget *button, TemplatesPanel *panel)
    : m_button(button), m_panel(panel), m_anim(160ms) {
    setObjectName(QStringLiteral("TemplatesCard"));
    setFocusPolicy(Qt::StrongFocus);
    m_frame = new QWidget(this);
    panel->setParent(m_frame);
    connect(&m_anim, &AnimationController::ticked, this, &TemplatesCard::animate);
    // Runs at the end of both directions; only a closing card is removed.
    connect(&m_anim, &AnimationController::finished, this, [this] {
        animate();
        if (!m_closing) return;
        if (auto *host = qobject_cast<OverlayHost *>(parentWidget())) host->remove(this);
    });
    animate();
}

void TemplatesCard::close() {
    if (m_closing) return;
    m_closing = true;
    m_anim.reverse();
}

void TemplatesCard::relayout() {
    if (!m_button) return;
    const double s = scale();
    // Taking both origins through the window gives the button's place in the card's own
    // coordinates; dividing by the scale makes it logical for cardRect.
    const QRectF button(QPointF(m_button->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0))) / s,
                        QSizeF(m_button->size()) / s);
    const QRectF logical = cardRect(button, QSizeF(size()) / s);
    m_card = QRectF(logical.topLeft() * s, logical.size() * s);
    m_frame->setGeometry(m_card.toAlignedRect());
    m_panel->setGeometry(m_frame->rect());
    animate();
}

void TemplatesCard::animate() {
    // While it grows or shrinks the card is drawn from a picture of its content.
    const bool resting = !m_anim.isRunning() && !m_closing && m_anim.value() >= 1.0;
    if (resting) {
        // A picture is left only when an animation has just ended, so a resize at rest doesn't
        // pull the focus back to the filter.
        const bool appearing = !m_snapshot.isNull();
        m_snapshot = QPixmap();
        m_frame->show();
        if (appearing) m_panel->filterField()->setFocus();
    } else if (m_frame->isVisible() && !m_card.isEmpty()) {
        // The picture must be taken before the frame hides. Later ticks find the frame hidden and
        // keep the same picture.
        m_snapshot = transparentPicture(m_frame, m_frame->rect());
        m_frame->hide();
    }
    update();
}

void TemplatesCard::resizeEvent(QResizeEvent *event) {
    OverlayEntry::resizeEvent(event);
    relayout();
}

void TemplatesCard::paintEvent(QPaintEvent *) {
    if (m_card.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = m_anim.value();
    const double s = 0.92 + 0.08 * Easing::kEaseOutBack(t);
    painter.setOpacity(std::clamp(t, 0.0, 1.0));
    // Moving the origin to the top-right corner and back makes the card grow from that corner,
    // next to the button.
    painter.translate(m_card.topRight());
    painter.scale(s, s);
    painter.translate(-m_card.topRight());
    AppShadows::paint(painter, m_card, px(20), AppShadows::elevation(colors().shadow));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors().surface);
    painter.drawRoundedRect(m_card, px(20), px(20));
    if (!m_snapshot.isNull()) painter.drawPixmap(m_card.topLeft(), m_snapshot);
}

void TemplatesCard::mousePressEvent(QMouseEvent *event) {
    if (!m_card.contains(event->position())) close();
}

void TemplatesCard::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    OverlayEntry::keyPressEvent(event);
}
