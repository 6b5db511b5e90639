#include "features/activities/presentation/widgets/activities_page/templates_card.h"

#include "app/theme/app_shadows.h"
#include "features/activities/presentation/widgets/activities_page/scale_in_effect.h"
#include "features/activities/presentation/widgets/activities_page/templates_panel.h"
#include "shared/utils/easing.h"
#include "shared/widgets/overlays/overlay_host.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using namespace std::chrono_literals;

QRectF TemplatesCard::cardRect(QRectF button, QSizeF window) {
    const double height =
        std::min(kMaxHeight, std::max(0.0, window.height() - button.bottom() - 6 - kMargin));
    const double left =
        std::clamp(button.right() - kWidth, kMargin, std::max(kMargin, window.width() - kWidth - kMargin));
    return QRectF(left, button.bottom() + 6, kWidth, height);
}

TemplatesCard *TemplatesCard::open(QWidget *button, TemplatesPanel *panel) {
    OverlayHost *host = OverlayHost::of(button);
    if (!host) {
        delete panel;
        return nullptr;
    }
    auto *card = new TemplatesCard(button, panel);
    host->insert(card);
    card->place();
    card->show();
    panel->filterField()->setFocus();
    card->m_anim.forward();
    return card;
}

TemplatesCard::TemplatesCard(QWidget *button, TemplatesPanel *panel)
    : m_button(button), m_panel(panel), m_anim(160ms) {
    setObjectName(QStringLiteral("TemplatesCard"));
    m_frame = new QWidget(this);
    panel->setParent(m_frame);
    m_effect = new ScaleInEffect(this);
    m_frame->setGraphicsEffect(m_effect);
    connect(&m_anim, &AnimationController::ticked, this, &TemplatesCard::animate);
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
    const QRectF button(QPointF(m_button->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0))) / s,
                        QSizeF(m_button->size()) / s);
    const QRectF logical = cardRect(button, QSizeF(size()) / s);
    m_card = QRectF(logical.topLeft() * s, logical.size() * s);
    m_frame->setGeometry(m_card.toAlignedRect());
    m_panel->setGeometry(m_frame->rect());
    animate();
}

void TemplatesCard::animate() {
    const double t = m_anim.value();
    // Grows from its top-right corner.
    m_effect->set(0.92 + 0.08 * Easing::kEaseOutBack(t), QPointF(m_frame->width(), 0), t);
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
    painter.translate(m_card.topRight());
    painter.scale(s, s);
    painter.translate(-m_card.topRight());
    AppShadows::paint(painter, m_card, px(20), AppShadows::elevation(colors().shadow));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors().surface);
    painter.drawRoundedRect(m_card, px(20), px(20));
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
