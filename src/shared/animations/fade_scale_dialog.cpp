#include "shared/animations/fade_scale_dialog.h"

#include "shared/animations/page_transitions.h"
#include "shared/widgets/overlays/overlay_host.h"

#include <QMouseEvent>
#include <QPainter>

using namespace std::chrono_literals;

FadeScaleDialog::FadeScaleDialog(QWidget *dialog, DoneCallback done, QWidget *parent)
    : OverlayEntry(parent), m_dialog(dialog), m_done(std::move(done)), m_controller(250ms) {
    m_dialog->setParent(this);
    m_dialog->hide();
    connect(&m_controller, &AnimationController::ticked, this, qOverload<>(&QWidget::update));
    connect(&m_controller, &AnimationController::finished, this, &FadeScaleDialog::settle);
}

QRect FadeScaleDialog::dialogRect() const {
    if (!m_dialog) return {};
    const QSize hint = m_dialog->sizeHint().isValid() ? m_dialog->sizeHint() : m_dialog->size();
    const QSize size = hint.boundedTo(this->size());
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void FadeScaleDialog::showEvent(QShowEvent *event) {
    OverlayEntry::showEvent(event);
    if (m_started) return;
    m_started = true;
    m_dialog->setGeometry(dialogRect());
    m_snapshot = m_dialog->grab();
    m_controller.forward();
}

void FadeScaleDialog::close(std::optional<QVariant> result) {
    if (m_closing) return;
    m_closing = true;
    if (m_dialog) {
        m_snapshot = m_dialog->grab();
        m_dialog->hide();
    }
    m_controller.reverse();
    if (m_done) m_done(std::move(result));
}

void FadeScaleDialog::settle() {
    if (m_closing) {
        if (auto *host = qobject_cast<OverlayHost *>(parentWidget())) host->remove(this);
        return;
    }
    m_snapshot = {};
    if (m_dialog) m_dialog->show();
    update();
}

void FadeScaleDialog::resizeEvent(QResizeEvent *) {
    if (m_dialog) m_dialog->setGeometry(dialogRect());
}

void FadeScaleDialog::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && !dialogRect().contains(event->position().toPoint())) close();
}

void FadeScaleDialog::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const double t = m_controller.value();
    const double opacity = std::clamp(PageTransitions::dialogOpacity(t), 0.0, 1.0);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(0x8A * opacity)));
    if (m_snapshot.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target = dialogRect();
    const double s = PageTransitions::dialogScale(t);
    painter.setOpacity(opacity);
    painter.translate(target.center());
    painter.scale(s, s);
    painter.translate(-target.center());
    painter.drawPixmap(target, m_snapshot, m_snapshot.rect());
}

namespace NavigatorTransitions {

FadeScaleDialog *showFadeScaleDialog(QWidget *context, QWidget *dialog, FadeScaleDialog::DoneCallback done) {
    OverlayHost *host = OverlayHost::of(context);
    if (!host) return nullptr;
    auto *entry = new FadeScaleDialog(dialog, std::move(done));
    host->insert(entry);
    return entry;
}

} // namespace NavigatorTransitions
