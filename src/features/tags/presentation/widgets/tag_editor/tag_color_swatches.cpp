/*
 * Draws a wrapping grid of colour circles and lets the mouse or the keyboard choose one. Both
 * inputs end in pick(), which stores the colour, starts the transition and then calls the
 * callback. swatchRect() is the one source of geometry: painting and hit testing both use it, so
 * what is drawn and what is clicked stay together. The constants are logical sizes that px() and
 * ipx() scale.
 */
#include "features/tags/presentation/widgets/tag_editor/tag_color_swatches.h"

#include "app/theme/app_shadows.h"
#include "features/tags/domain/tag_editor_draft.h"
#include "shared/widgets/argb_color.h"
#include "shared/widgets/icon_fonts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <utility>

namespace {
constexpr double kSwatch = 34;
constexpr double kGap = 8;
constexpr double kRing = 3;
constexpr double kCheck = 18;
// Room for the ring and glow around the outer swatches.
constexpr double kInset = 6;
constexpr int kCount = int(TagEditorDraft::kPalette.size());
} // namespace

TagColorSwatches::TagColorSwatches(qint64 selected, std::function<void(qint64)> onPick, QWidget *parent)
    : KitWidget(parent), m_selected(selected), m_onPick(std::move(onPick)),
      m_selection(std::chrono::milliseconds(150), this) {
    setObjectName(QStringLiteral("TagColorSwatches"));
    setFocusPolicy(Qt::StrongFocus);
    // Starts at the end of the transition, so the initial selection is drawn with its full marks
    // at once.
    m_selection.setValue(1);
    connect(&m_selection, &AnimationController::ticked, this, qOverload<>(&QWidget::update));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Wrapping makes the height depend on the width, so a layout has to ask heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int TagColorSwatches::selectedIndex() const {
    for (int i = 0; i < kCount; ++i)
        if (TagEditorDraft::kPalette[i] == m_selected) return i;
    return -1;
}

// A line of n circles has only n - 1 gaps, so one gap is added before dividing. At scale 1 a width
// of 500 leaves 488 inside the insets, and 496 / 42 gives 11 columns. The minimum of 1 keeps
// callers from dividing by zero when the widget is very narrow.
int TagColorSwatches::columnsFor(double width) const {
    const double logical = width / scale() - 2 * kInset;
    return std::max(1, int(std::floor((logical + kGap) / (kSwatch + kGap))));
}

QRectF TagColorSwatches::swatchRect(int index) const {
    const int columns = columnsFor(width());
    const int row = index / columns, column = index % columns;
    return QRectF(px(kInset + column * (kSwatch + kGap)), px(kInset + row * (kSwatch + kGap)), px(kSwatch),
                  px(kSwatch));
}

int TagColorSwatches::heightForWidth(int width) const {
    const int columns = columnsFor(width);
    // Division rounded up: 12 circles in 5 columns give 16 / 5 = 3 rows.
    const int rows = (kCount + columns - 1) / columns;
    return ipx(2 * kInset + rows * kSwatch + (rows - 1) * kGap);
}

QSize TagColorSwatches::sizeHint() const {
    const int w = ipx(2 * kInset + kCount * kSwatch + (kCount - 1) * kGap);
    return QSize(w, heightForWidth(width() > 0 ? width() : w));
}

void TagColorSwatches::pick(int index) {
    if (index < 0 || index >= kCount) return;
    const int previous = selectedIndex();
    m_selected = TagEditorDraft::kPalette[index];
    if (previous != index) {
        // Stored before the transition starts, as paintEvent() fades this swatch out. A previous
        // index of -1 matches no swatch, so nothing fades.
        m_previousIndex = previous;
        m_selection.forward();
    }
    update();
    // Called last, so the callback already sees the new state, and also when the same swatch is
    // picked again.
    if (m_onPick) m_onPick(m_selected);
}

void TagColorSwatches::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int current = selectedIndex();
    // At 0.25 the new choice has a quarter of its marks and the old one three quarters; at 1 the
    // old one has none, so m_previousIndex needs no reset.
    const double t = m_selection.value();
    for (int i = 0; i < kCount; ++i) {
        const QRectF box = swatchRect(i);
        const QColor color = colorFromArgb(TagEditorDraft::kPalette[i]);
        // The selection's marks grow on the new choice while they fade from the old one.
        const double amount = i == current ? t : (i == m_previousIndex ? 1 - t : 0);
        if (amount > 0) {
            for (const BoxShadow &glow : AppShadows::selectionGlow(color)) {
                QColor glowColor = glow.color;
                glowColor.setAlphaF(glowColor.alphaF() * amount * 0.6);
                painter.setPen(Qt::NoPen);
                painter.setBrush(glowColor);
                const double spread = px(glow.spreadRadius + glow.blurRadius / 2);
                painter.drawEllipse(box.adjusted(-spread - px(kRing), -spread - px(kRing), spread + px(kRing),
                                                 spread + px(kRing)));
            }
            QColor ring = Qt::white;
            ring.setAlphaF(amount);
            painter.setBrush(ring);
            // The ring is a larger white disc; the coloured circle painted over it leaves only the
            // rim visible.
            const double r = px(kRing) * amount;
            painter.drawEllipse(box.adjusted(-r, -r, r, r));
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(box);
        if (amount > 0) {
            QColor check = Qt::white;
            check.setAlphaF(amount);
            IconFonts::paint(painter, box, AppIcons::kCheckRounded, check, px(kCheck) * (0.6 + 0.4 * amount));
        }
        // With nothing selected the focus mark sits on the first swatch, the one the keys would
        // pick.
        if (hasFocus() && (i == current || (current < 0 && i == 0))) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(colors().textTertiary, px(1), Qt::DotLine));
            painter.drawEllipse(box.adjusted(-px(kRing + 2), -px(kRing + 2), px(kRing + 2), px(kRing + 2)));
        }
    }
}

// Tests the square around each circle, so its corners count as hits and the gaps do not.
int TagColorSwatches::swatchAt(QPointF point) const {
    for (int i = 0; i < kCount; ++i)
        if (swatchRect(i).contains(point)) return i;
    return -1;
}

void TagColorSwatches::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) m_pressedIndex = swatchAt(event->position());
}

void TagColorSwatches::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    // The press is cleared before pick() runs the callback, so no stale index remains.
    const int pressed = std::exchange(m_pressedIndex, -1);
    if (pressed >= 0 && swatchAt(event->position()) == pressed) pick(pressed);
}

void TagColorSwatches::keyPressEvent(QKeyEvent *event) {
    const int current = selectedIndex();
    switch (event->key()) {
    case Qt::Key_Right:
        // The arrows stop at either end instead of wrapping round.
        return pick(current < 0 ? 0 : std::min(kCount - 1, current + 1));
    case Qt::Key_Left:
        return pick(current < 0 ? 0 : std::max(0, current - 1));
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current < 0) return pick(0);
        break;
    default:
        break;
    }
    KitWidget::keyPressEvent(event);
}
