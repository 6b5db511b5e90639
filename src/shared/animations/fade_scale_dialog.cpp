#include "shared/animations/fade_scale_dialog.h"

#include "app/theme/app_shadows.h"
#include "shared/animations/page_transitions.h"
#include "shared/utils/hairline.h"
#include "shared/widgets/overlays/overlay_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace std::chrono_literals;

namespace {
// The room a dialog keeps to the window's edges, as a dialog of the look keeps it.
constexpr double kHorizontalInset = 40;
constexpr double kVerticalInset = 24;
} // namespace

FadeScaleDialog::FadeScaleDialog(QWidget *dialog, DoneCallback done, QWidget *parent)
    : FadeScaleDialog(dialog, std::move(done), Options{}, parent) {}

FadeScaleDialog::FadeScaleDialog(QWidget *dialog, DoneCallback done, Options options, QWidget *parent)
    : OverlayEntry(parent), m_dialog(dialog), m_done(std::move(done)), m_options(options),
      m_controller(250ms) {
    // Where the keyboard was, known before anything of the dialog could take it.
    m_focusBefore = QApplication::focusWidget();
    setFocusPolicy(Qt::StrongFocus);
    m_dialog->setParent(this);
    m_dialog->hide();
    connect(&m_controller, &AnimationController::ticked, this, qOverload<>(&QWidget::update));
    connect(&m_controller, &AnimationController::finished, this, &FadeScaleDialog::settle);
}

QRect FadeScaleDialog::dialogRect() const {
    if (!m_dialog) return {};
    if (m_options.panel) return rect();
    // A hint below the content's minimum is never the size it takes.
    const QSize hint = (m_dialog->sizeHint().isValid() ? m_dialog->sizeHint() : m_dialog->size())
                           .expandedTo(m_dialog->minimumSize());
    const int horizontal = ipx(m_options.edgeInset.value_or(kHorizontalInset));
    const int vertical = ipx(m_options.edgeInset.value_or(kVerticalInset));
    const QSize room(std::max(0, width() - 2 * horizontal), std::max(0, height() - 2 * vertical));
    const QSize size = hint.boundedTo(room);
    const double alignment = std::clamp(m_options.verticalAlignment, -1.0, 1.0);
    const int top = qRound((height() - size.height()) / 2.0 * (1 + alignment));
    return QRect(QPoint((width() - size.width()) / 2, top), size);
}

int FadeScaleDialog::shadowExtent() const {
    if (m_options.ownSurface || m_options.panel) return 0;
    double extent = 0;
    for (const BoxShadow &shadow : shadows())
        extent = std::max(extent, AppShadows::extent(shadow));
    return int(std::ceil(extent));
}

QList<BoxShadow> FadeScaleDialog::shadows() const {
    if (m_options.shadows) return AppShadows::scaled(*m_options.shadows, scale());
    const double elevation = px(theme().components.dialogElevation);
    if (elevation <= 0) return {};
    return AppShadows::elevation(colors().shadow, 2 * elevation, {0, elevation});
}

void FadeScaleDialog::paintSurface(QPainter &painter, const QRectF &box) const {
    if (m_options.ownSurface || m_options.panel) return;
    const ComponentTheme &k = theme().components;
    const double radius = px(m_options.radius.value_or(k.dialogRadius));
    if (const QList<BoxShadow> lifted = shadows(); !lifted.isEmpty())
        AppShadows::paint(painter, box, radius, lifted);
    // A hairline is one physical pixel; here the widget's pixels already carry the scale.
    const double border =
        k.dialogBorderWidth > 0 ? px(k.dialogBorderWidth) : Hairline::width(devicePixelRatioF());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors().border, border));
    painter.setBrush(m_options.popupSurface ? colors().popupSurface()
                                            : m_options.surfaceColor.value_or(colors().surface));
    const double inset = border / 2;
    painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    painter.restore();
}

QSize FadeScaleDialog::snapshotSize() const {
    const int extent = shadowExtent();
    return (dialogRect().size() + QSize(2 * extent, 2 * extent)) * devicePixelRatioF();
}

QImage FadeScaleDialog::snapshot() {
    const QRect box = dialogRect();
    const int extent = shadowExtent();
    const double dpr = devicePixelRatioF();
    QImage picture;
    if (m_canvas.size() == snapshotSize())
        picture = std::exchange(m_canvas, {});
    else {
        picture = QImage(snapshotSize(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
    }
    m_canvas = {};
    picture.setDevicePixelRatio(dpr);
    QPainter painter(&picture);
    const QRect surface(QPoint(extent, extent), box.size());
    paintSurface(painter, surface);
    if (m_dialog) {
        m_dialog->setGeometry(box);
        // Only what the content draws: its background stays the surface.
        m_dialog->render(&painter, surface.topLeft(), QRegion(), QWidget::DrawChildren);
    }
    return picture;
}

void FadeScaleDialog::prepareCanvas() {
    const QSize size = snapshotSize();
    if (size.isEmpty()) return;
    m_canvasAnswer.request(
        this,
        [size] {
            QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::transparent);
            return canvas;
        },
        [this](QImage canvas) {
            m_canvas = std::move(canvas);
            // The opening picture waited for it.
            if (m_snapshotPending && m_snapshotQueued) takeOpeningSnapshot();
        });
}

void FadeScaleDialog::showEvent(QShowEvent *event) {
    OverlayEntry::showEvent(event);
    if (m_started) return;
    m_started = true;
    setFocus(Qt::OtherFocusReason);
    // The first frames are all but transparent: the picture of the content is taken on the turn
    // after the first frame (see paintEvent), so that building the content, the frame that
    // uncovers the barrier and drawing the content fall in separate turns.
    m_snapshotPending = true;
    prepareCanvas();
    m_controller.forward();
}

void FadeScaleDialog::takeOpeningSnapshot() {
    // While nothing of the dialog shows, the picture waits for its canvas.
    if (!m_snapshotPending || (m_canvasAnswer.isPending() && m_canvas.isNull())) return;
    m_snapshotPending = false;
    m_snapshot = snapshot();
    update();
}

void FadeScaleDialog::close(std::optional<QVariant> result) {
    if (m_closing) return;
    m_closing = true;
    // Going, it takes neither the keyboard nor, beside its surface, the pointer.
    setFocusPolicy(Qt::NoFocus);
    if (auto *host = qobject_cast<OverlayHost *>(parentWidget())) host->inputChanged();
    if (!m_options.panel) QCoreApplication::instance()->installEventFilter(this);
    m_snapshotPending = false;
    m_canvasAnswer.supersede();
    m_snapshot = snapshot();
    if (m_dialog) m_dialog->hide();
    m_controller.reverse();
    // The keyboard goes back to where it was before the dialog took it.
    if (m_focusBefore) m_focusBefore->setFocus(Qt::OtherFocusReason);
    if (m_done) m_done(std::move(result));
}

void FadeScaleDialog::settle() {
    if (m_closing) {
        QCoreApplication::instance()->removeEventFilter(this);
        if (auto *host = qobject_cast<OverlayHost *>(parentWidget())) host->remove(this);
        return;
    }
    m_snapshotPending = false;
    m_snapshot = {};
    m_canvas = {};
    m_canvasAnswer.supersede();
    if (m_dialog) {
        m_dialog->setGeometry(dialogRect());
        m_dialog->show();
        // The content is hidden while it opens, so a field it asked the keyboard for gets it now.
        QWidget *wanted = m_dialog->focusWidget();
        if (wanted && hasFocus()) wanted->setFocus(Qt::OtherFocusReason);
    }
    update();
}

bool FadeScaleDialog::event(QEvent *event) {
    // The content asked for another size once it stands (while it opens or closes, a picture of
    // it is shown instead).
    if (event->type() == QEvent::LayoutRequest && m_dialog && !m_closing && m_dialog->isVisible()) {
        m_dialog->setGeometry(dialogRect());
        update();
    }
    return OverlayEntry::event(event);
}

void FadeScaleDialog::resizeEvent(QResizeEvent *) {
    if (m_dialog) m_dialog->setGeometry(dialogRect());
}

void FadeScaleDialog::environmentChanged() {
    if (m_dialog) m_dialog->setGeometry(dialogRect());
    OverlayEntry::environmentChanged();
}

void FadeScaleDialog::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    // A panel lets through only what falls beside it.
    if (m_options.panel || !dialogRect().contains(event->position().toPoint())) close();
}

bool FadeScaleDialog::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return false;
    // Taken where the window gets it, before a widget beneath is given the keyboard for the press.
    const bool ours = watched->isWidgetType() ? static_cast<QWidget *>(watched)->window() == window()
                                              : watched == window()->windowHandle();
    if (!ours) return false;
    const QPointF global = static_cast<QMouseEvent *>(event)->globalPosition();
    return isVisible() && dialogRect().contains(mapFromGlobal(global).toPoint());
}

void FadeScaleDialog::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Typed while it still opens: the opening ends at once and the key reaches the field the
    // content gives the keyboard to as it shows, so no key typed straight after opening is lost.
    if (m_started && !m_closing && m_dialog && m_dialog->isHidden()) {
        m_controller.setValue(1.0);
        settle();
        if (QWidget *wanted = QApplication::focusWidget(); wanted && m_dialog->isAncestorOf(wanted)) {
            QKeyEvent again(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                            event->nativeVirtualKey(), event->nativeModifiers(), event->text(),
                            event->isAutoRepeat(), ushort(event->count()));
            QCoreApplication::sendEvent(wanted, &again);
            return;
        }
    }
    OverlayEntry::keyPressEvent(event);
}

void FadeScaleDialog::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const double t = m_controller.value();
    const double opacity = std::clamp(PageTransitions::dialogOpacity(t), 0.0, 1.0);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * m_options.barrierOpacity * opacity)));
    const QRectF box = dialogRect();
    if (m_snapshotPending) {
        // Less than a step of the barrier's alpha: nothing of the dialog shows yet. Asked for from
        // within a paint, the picture is taken on a later turn than this frame.
        if (opacity * 255 < 1) {
            if (!std::exchange(m_snapshotQueued, true))
                QMetaObject::invokeMethod(this, &FadeScaleDialog::takeOpeningSnapshot, Qt::QueuedConnection);
            return;
        }
        m_snapshotPending = false;
        m_snapshot = snapshot();
    }
    if (m_snapshot.isNull()) {
        if (!m_closing) paintSurface(painter, box);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double s = PageTransitions::dialogScale(t);
    const int extent = shadowExtent();
    painter.setOpacity(opacity);
    painter.translate(box.center());
    painter.scale(s, s);
    painter.translate(-box.center());
    painter.drawImage(box.topLeft() - QPointF(extent, extent), m_snapshot);
}

namespace NavigatorTransitions {

FadeScaleDialog *showFadeScaleDialog(QWidget *context, QWidget *dialog, FadeScaleDialog::DoneCallback done,
                                     FadeScaleDialog::Options options) {
    OverlayHost *host = OverlayHost::of(context);
    if (!host) return nullptr;
    auto *entry = new FadeScaleDialog(dialog, std::move(done), options);
    host->insert(entry);
    return entry;
}

} // namespace NavigatorTransitions
