/*
 * Paints one row and sorts its input into a tap on the row or a press on the clear mark.
 * trailingRect() measures the block at the right end, clearRect() finds the mark inside it, and
 * paintEvent() draws it from left to right; the three repeat the same gaps and sizes, so they must
 * change together. Taps run through an InstantPressedFeedback, which exists only when a tap action
 * was given.
 */
#include "features/tags/presentation/widgets/tag_editor/tag_property_row.h"

#include "app/theme/fade_level.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/instant_pressed_feedback.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr double kHeight = 48;
constexpr double kIcon = 18;
constexpr double kClear = 16;
constexpr AppIcon kChevronRight = AppIcon::round(0xE5CC);
constexpr AppIcon kCloseRounded = AppIcon::round(0xE5CD);
} // namespace

TagPropertyRow::TagPropertyRow(Content content, std::function<void()> onTap, std::function<void()> onClear,
                               QWidget *parent)
    : KitWidget(parent), m_content(std::move(content)), m_onTap(std::move(onTap)),
      m_onClear(std::move(onClear)) {
    if (m_onTap) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        m_feedback = new InstantPressedFeedback({.onTap = m_onTap}, this);
        connect(m_feedback, &InstantPressedFeedback::pressedChanged, this, qOverload<>(&QWidget::update));
    }
}

// Replaces the content as a whole, so a field left out returns to its default. A repaint is
// enough, as the size hint does not depend on the content.
void TagPropertyRow::setContent(Content content) {
    m_content = std::move(content);
    update();
}

QSize TagPropertyRow::sizeHint() const {
    return QSize(ipx(320), ipx(kHeight));
}

// At scale 1 a text 40 wide with clear mark and chevron takes 40 + 22 + 22, plus 24 of padding as
// a pill: 108 wide and 30 high. On compact windows there is no padding and the block is as high as
// the row.
QRectF TagPropertyRow::trailingRect() const {
    QFont font = fontFor(theme().text.bodyMedium.withWeight(m_content.trailingBold ? 600 : 400));
    const double text =
        m_content.trailing.isEmpty() ? 0 : QFontMetricsF(font).horizontalAdvance(m_content.trailing);
    double w = text;
    if (m_content.clearMark) w += px(6 + kClear);
    if (m_content.chevron) w += px(4 + 18);
    const bool pill = sizeClass() != WindowSizeClass::compact;
    // Tested before the padding is added, so a row with nothing at its end gets no empty pill. The
    // rectangle sits at the right edge and leaves the label the full width.
    if (w <= 0) return QRectF(width(), 0, 0, height());
    if (pill) w += px(24);
    const double h = pill ? px(30) : height();
    return QRectF(width() - w, (height() - h) / 2, w, h);
}

// Without a mark the rectangle is empty and contains no point, so the mouse handlers need no check
// of their own.
QRectF TagPropertyRow::clearRect() const {
    if (!m_content.clearMark) return {};
    const QRectF trailing = trailingRect();
    const bool pill = sizeClass() != WindowSizeClass::compact;
    // Works back from the right end. In a pill row 300 wide with a chevron this is 300 - 12 - 22 =
    // 266: the mark spans 250 to 266 and its target 246 to 270.
    const double right = trailing.right() - (pill ? px(12) : 0) - (m_content.chevron ? px(22) : 0);
    // A target a little larger than the mark.
    return QRectF(right - px(kClear + 4), 0, px(kClear + 8), height());
}

void TagPropertyRow::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool pill = sizeClass() != WindowSizeClass::compact;
    // Rounded like the pill on wider windows, a little on compact ones.
    const double corner = pill ? 20 : 8;
    if (hasFocus() && !(m_feedback && m_feedback->isPressed())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors().hoverFill);
        painter.drawRoundedRect(QRectF(rect()), px(corner), px(corner));
    }
    if (m_feedback) {
        // Set on each paint, because the window's size class can change between paints.
        m_feedback->setBorderRadius(corner);
        m_feedback->paint(painter, QRectF(rect()), this);
    }
    const QColor muted = colors().textTertiary;
    IconFonts::paint(painter, QRectF(0, (height() - px(kIcon)) / 2, px(kIcon), px(kIcon)), m_content.icon,
                     m_content.iconColor.value_or(muted), px(kIcon));
    painter.setFont(fontFor(theme().text.bodyMedium.withWeight(500)));
    painter.setPen(m_content.labelColor.value_or(colors().textPrimary));
    const QRectF trailing = trailingRect();
    // A wide trailing block could push this width below zero, so it is held at zero.
    painter.drawText(QRectF(px(kIcon + 12), 0, std::max(0.0, trailing.left() - px(kIcon + 12)), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_content.label);
    if (trailing.width() <= 0) return;
    if (pill) {
        painter.setPen(QPen(colors().border, px(1)));
        painter.setBrush(colors().subtleFill);
        // Moved in by half the pen's width, so the border stays inside the block.
        painter.drawRoundedRect(trailing.adjusted(px(0.5), px(0.5), -px(0.5), -px(0.5)), px(20), px(20));
    }
    double x = trailing.left() + (pill ? px(12) : 0);
    const QColor trailingColor = m_content.trailingColor.value_or(colors().textSecondary);
    if (!m_content.trailing.isEmpty()) {
        const QFont font = fontFor(theme().text.bodyMedium.withWeight(m_content.trailingBold ? 600 : 400));
        painter.setFont(font);
        painter.setPen(trailingColor);
        const double w = QFontMetricsF(font).horizontalAdvance(m_content.trailing);
        // One spare pixel keeps rounding from cutting the last letter; x still advances by the
        // measured width alone.
        painter.drawText(QRectF(x, 0, w + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, m_content.trailing);
        x += w;
    }
    if (m_content.clearMark) {
        x += px(6);
        IconFonts::paint(painter, QRectF(x, (height() - px(kClear)) / 2, px(kClear), px(kClear)),
                         kCloseRounded, colors().textTertiary, px(kClear));
        x += px(kClear);
    }
    if (m_content.chevron) {
        x += px(4);
        IconFonts::paint(painter, QRectF(x, (height() - px(18)) / 2, px(18), px(18)), kChevronRight,
                         m_content.trailingColor.value_or(colors().textTertiary), px(18));
    }
}

void TagPropertyRow::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    m_clearPressed = clearRect().contains(event->position());
    if (m_clearPressed || !m_feedback) return;
    // Set only when there is a feedback object, which is why the move and release handlers can use
    // m_feedback without a check.
    m_pressAt = event->position();
    m_feedback->press(event->globalPosition());
}

void TagPropertyRow::mouseMoveEvent(QMouseEvent *event) {
    // A press that wanders off is no tap.
    if (m_pressAt &&
        (event->position() - *m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
        // Moving back does not revive the tap: with the point gone, the release is ignored.
        m_pressAt.reset();
        m_feedback->cancel();
    }
}

void TagPropertyRow::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    // Both press states are taken and cleared before any callback runs, so a callback cannot meet
    // a half-finished press.
    const bool wasPressed = std::exchange(m_pressAt, std::nullopt).has_value();
    if (std::exchange(m_clearPressed, false)) {
        // Press and release must both be on the mark; letting go elsewhere does nothing, not even
        // a tap of the row.
        if (clearRect().contains(event->position()) && m_onClear) m_onClear();
        return;
    }
    if (!wasPressed) return;
    // Released on the clear mark: no tap of the row either.
    if (clearRect().contains(event->position())) return m_feedback->cancel();
    if (rect().contains(event->position().toPoint()))
        m_feedback->release();
    else
        m_feedback->cancel();
}

void TagPropertyRow::keyPressEvent(QKeyEvent *event) {
    // Repeats are skipped, so a held key taps once. The press is shown from the middle of the row,
    // as there is no pointer position.
    if (m_feedback && !event->isAutoRepeat() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        m_feedback->press(mapToGlobal(QRectF(rect()).center()));
        m_feedback->release();
        return;
    }
    if (m_onClear && m_content.clearMark &&
        (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        m_onClear();
        return;
    }
    KitWidget::keyPressEvent(event);
}

// A hidden row may not get the release, so the pending press is dropped here.
void TagPropertyRow::hideEvent(QHideEvent *event) {
    m_pressAt.reset();
    m_clearPressed = false;
    if (m_feedback && m_feedback->isPressed()) m_feedback->cancel();
    KitWidget::hideEvent(event);
}
