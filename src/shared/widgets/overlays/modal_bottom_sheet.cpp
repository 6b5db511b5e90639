/*
 * Slides a content widget up from the bottom edge over a dimmed barrier and answers its caller
 * once. The first show event lays the sheet out and starts the animation; each tick goes through
 * layoutSheet, which turns the animation value and the drag offset into one geometry, and the
 * surface is painted around that geometry. Barrier clicks, Escape and a long enough drag end in
 * close, which answers at once, while the entry leaves its host only when the closing animation
 * has finished.
 */
#include "shared/widgets/overlays/modal_bottom_sheet.h"

#include "app/theme/app_shadows.h"
#include "shared/utils/easing.h"
#include "shared/widgets/overlays/overlay_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace std::chrono_literals;

namespace {
// Sheets on wide windows keep a readable width.
constexpr double kMaxSheetWidth = 640;
// The strip at the sheet's top that a drag pulls down.
constexpr double kGripHeight = 32;
} // namespace

// The focus widget is noted here, before the sheet is reparented or shown, so that close can hand
// the keyboard back to it.
ModalBottomSheet::ModalBottomSheet(QWidget *sheet, DoneCallback done, Options options, QWidget *parent)
    : OverlayEntry(parent), m_sheet(sheet), m_done(std::move(done)), m_options(options),
      m_controller(250ms, 200ms), m_focusBefore(QApplication::focusWidget()) {
    setFocusPolicy(Qt::StrongFocus);
    m_sheet->setParent(this);
    connect(&m_controller, &AnimationController::ticked, this, &ModalBottomSheet::layoutSheet);
    connect(&m_controller, &AnimationController::finished, this, [this] {
        if (m_closing) {
            if (auto *host = qobject_cast<OverlayHost *>(parentWidget())) host->remove(this);
            return;
        }
        layoutSheet();
    });
}

QRect ModalBottomSheet::sheetRect() const {
    if (!m_sheet) return {};
    const int w = std::min(width(), ipx(kMaxSheetWidth));
    int h = m_options.heightFraction ? qRound(height() * *m_options.heightFraction)
                                     : m_sheet->sizeHint().height();
    // A widget without a layout hints a height of -1, which becomes 0 here. In a host 800 high a
    // fraction of 0.75 gives 600, so the sheet rests at y 200.
    h = std::clamp(h, 0, height());
    return QRect((width() - w) / 2, height() - h, w, h);
}

bool ModalBottomSheet::event(QEvent *event) {
    // A child's updateGeometry arrives here as a layout request, which is how a changed size hint
    // resizes an open sheet.
    if (event->type() == QEvent::LayoutRequest && m_started && !m_closing) layoutSheet();
    return OverlayEntry::event(event);
}

void ModalBottomSheet::layoutSheet() {
    if (!m_sheet) return;
    const QRect rest = sheetRect();
    const double shown = Easing::kEaseOutCubic(m_controller.value());
    // For a sheet 600 high and an eased value of 0.875 the offset is 75, plus what the drag added.
    // The lower bound of 0 below keeps the sheet from rising above its resting place.
    const int offset = qRound((1 - shown) * rest.height() + m_dragOffset);
    m_sheet->setGeometry(rest.translated(0, std::max(0, offset)));
    update();
}

void ModalBottomSheet::showEvent(QShowEvent *event) {
    OverlayEntry::showEvent(event);
    // The host hides entries that step aside and shows them again later; only the first show may
    // start the slide.
    if (m_started) return;
    m_started = true;
    // The content may have taken the keyboard already as it was shown (a search field); where
    // the keyboard was before is known from before it was shown.
    if (!isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
    layoutSheet();
    m_sheet->show();
    m_controller.forward();
}

void ModalBottomSheet::close(std::optional<QVariant> result) {
    if (m_closing) return;
    // Set before the callback runs, so a close from inside it does nothing.
    m_closing = true;
    m_controller.reverse();
    // Focus goes back before the callback runs, so a focus the callback sets itself is the one
    // that stays.
    if (m_focusBefore) m_focusBefore->setFocus(Qt::OtherFocusReason);
    if (m_done) m_done(std::move(result));
}

void ModalBottomSheet::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const double t = std::clamp(m_controller.value(), 0.0, 1.0);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.54 * t)));
    if (!m_sheet) return;
    // The surface under the content, so a content without a background of its own sits on it.
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = m_sheet->geometry();
    const double r = px(m_options.radius);
    // The bottom corners lie below the window.
    const QRectF surface = box.adjusted(0, 0, 0, r);
    if (m_options.raised) {
        // The overlays' adaptive shadow, cast upwards.
        QList<BoxShadow> above = AppShadows::overlayAdaptive(theme().isDark);
        for (BoxShadow &shadow : above)
            shadow.offset.setY(-shadow.offset.y());
        AppShadows::paint(painter, surface, r, AppShadows::scaled(above, scale()));
    }
    QPainterPath path;
    path.addRoundedRect(surface, r, r);
    painter.fillPath(path, colors().background);
    if (!m_options.raised) return;
    const double line = px(1);
    // The stroke is centred on its path, so half a line inwards keeps it within the surface. The
    // path stays open at the bottom.
    const QRectF edge = surface.adjusted(line / 2, line / 2, -line / 2, 0);
    const double inner = r - line / 2;
    QPainterPath border(edge.bottomLeft());
    border.lineTo(edge.left(), edge.top() + inner);
    border.arcTo(QRectF(edge.topLeft(), QSizeF(2 * inner, 2 * inner)), 180, -90);
    border.lineTo(edge.right() - inner, edge.top());
    border.arcTo(QRectF(edge.right() - 2 * inner, edge.top(), 2 * inner, 2 * inner), 90, -90);
    border.lineTo(edge.bottomRight());
    painter.strokePath(border, QPen(colors().border, line));
}

void ModalBottomSheet::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_sheet) return;
    const QRect box = m_sheet->geometry();
    if (box.contains(event->position().toPoint()) && event->position().y() < box.top() + px(kGripHeight))
        m_dragStart = event->position().y();
}

void ModalBottomSheet::mouseMoveEvent(QMouseEvent *event) {
    if (!m_dragStart) return;
    m_dragOffset = std::max(0.0, event->position().y() - *m_dragStart);
    layoutSheet();
}

void ModalBottomSheet::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_sheet) return;
    if (m_dragStart) {
        m_dragStart.reset();
        // Pulled down past a quarter of its height it goes; else it springs back.
        if (m_dragOffset > sheetRect().height() / 4.0) {
            // The drag offset is kept, so the sheet slides out from where it was let go.
            close();
        } else {
            m_dragOffset = 0;
            layoutSheet();
        }
        // A drag that ends over the barrier must not count as a click on it.
        return;
    }
    if (!m_sheet->geometry().contains(event->position().toPoint())) close();
}

void ModalBottomSheet::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    OverlayEntry::keyPressEvent(event);
}

void ModalBottomSheet::resizeEvent(QResizeEvent *) {
    layoutSheet();
}

void ModalBottomSheet::environmentChanged() {
    layoutSheet();
    OverlayEntry::environmentChanged();
}

namespace NavigatorTransitions {

ModalBottomSheet *showModalBottomSheet(QWidget *context, QWidget *sheet, ModalBottomSheet::DoneCallback done,
                                       ModalBottomSheet::Options options) {
    OverlayHost *host = OverlayHost::of(context);
    // Without a host nothing is taken over: `sheet` stays with the caller and `done` is not
    // called.
    if (!host) return nullptr;
    auto *entry = new ModalBottomSheet(sheet, std::move(done), options);
    host->insert(entry);
    return entry;
}

} // namespace NavigatorTransitions
