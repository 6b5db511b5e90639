/*
 * Draws an icon, a title, a message and a pill-shaped button as one centred stack, without child
 * widgets. layout() works out every rectangle from the current size, scale and fonts on each call,
 * so painting and hit-testing agree and there is no stored geometry to refresh. A click counts
 * when both press and release land on the button; the keys emit the same signal directly.
 */
#include "shared/widgets/empty_state.h"

#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

EmptyState::EmptyState(Content content, QWidget *parent) : KitWidget(parent), m_content(std::move(content)) {
    setFocusPolicy(Qt::StrongFocus);
}

EmptyState::Layout EmptyState::layout() const {
    const AppTextTheme &text = theme().text;
    // Leaves 24 on each side but never wraps below 120: at scale 1 a width of 400 gives 352, while
    // a width of 100 gives 120 and the text box overhangs the widget.
    const double wrap = std::max(px(120), width() - px(48));
    const QFontMetricsF titleMetrics(fontFor(text.titleLarge));
    const QFontMetricsF messageMetrics(fontFor(text.bodyMedium));
    // The height of 1e6 lets the text take as many lines as it needs. The flags must match those
    // in paintEvent(), or the measured height would not fit the drawn text.
    const QRectF titleBox = titleMetrics.boundingRect(QRectF(0, 0, wrap, 1e6),
                                                      Qt::AlignHCenter | Qt::TextWordWrap, m_content.title);
    const QRectF messageBox = messageMetrics.boundingRect(
        QRectF(0, 0, wrap, 1e6), Qt::AlignHCenter | Qt::TextWordWrap, m_content.message);
    const QFontMetricsF labelMetrics(fontFor(text.labelLarge));
    // Left padding 16, plus sign 18, gap 8 and right padding 20 make 62 beside the label.
    // paintEvent() places the plus and the label by the same numbers.
    const double buttonW = px(16 + 18 + 8 + 20) + labelMetrics.horizontalAdvance(m_content.actionLabel);
    const double buttonH = px(44);
    // Must add up the same heights and gaps that `y` steps through below, or the stack is no
    // longer centred.
    const double total = px(56 + 16) + titleBox.height() + px(8) + messageBox.height() + px(24) + buttonH;
    // A stack taller than the widget starts at the top and loses its lower end.
    double y = std::max(0.0, (height() - total) / 2);
    const double cx = width() / 2.0;
    Layout l;
    l.icon = QRectF(cx - px(28), y, px(56), px(56));
    y += px(56 + 16);
    l.title = QRectF(cx - wrap / 2, y, wrap, titleBox.height());
    y += titleBox.height() + px(8);
    l.message = QRectF(cx - wrap / 2, y, wrap, messageBox.height());
    y += messageBox.height() + px(24);
    l.action = QRectF(cx - buttonW / 2, y, buttonW, buttonH);
    return l;
}

QRectF EmptyState::actionRect() const {
    return layout().action;
}

QSize EmptyState::sizeHint() const {
    return QSize(ipx(320), ipx(300));
}

void EmptyState::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Layout l = layout();
    const AppTextTheme &text = theme().text;
    IconFonts::paint(painter, l.icon, m_content.icon, colors().textTertiary, px(56), m_content.iconFill);
    painter.setFont(fontFor(text.titleLarge));
    painter.setPen(colors().textSecondary);
    painter.drawText(l.title, Qt::AlignHCenter | Qt::TextWordWrap, m_content.title);
    painter.setFont(fontFor(text.bodyMedium));
    painter.setPen(colors().textTertiary);
    painter.drawText(l.message, Qt::AlignHCenter | Qt::TextWordWrap, m_content.message);

    // A default-constructed QColor is invalid, which here means that no colour was given.
    const QColor fill = m_content.actionColor.isValid() ? m_content.actionColor : colors().accentOrange;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(l.action, l.action.height() / 2, l.action.height() / 2);
    if (m_pressed) {
        // Black at alpha 36 of 255 darkens whatever fill is in use by about 14 %.
        painter.setBrush(QColor(0, 0, 0, 0x24));
        painter.drawRoundedRect(l.action, l.action.height() / 2, l.action.height() / 2);
    }
    if (hasFocus()) {
        painter.setPen(QPen(fill, px(1.5)));
        painter.setBrush(Qt::NoBrush);
        // Three outside the button: a height of 44 becomes 50 and the radius 25, so the ring stays
        // a pill.
        const QRectF ring = l.action.adjusted(-px(3), -px(3), px(3), px(3));
        painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
    const QRectF plus(l.action.left() + px(16), l.action.top(), px(18), l.action.height());
    IconFonts::paint(painter, plus, AppIcons::kAddRounded, Qt::white, px(18));
    painter.setFont(fontFor(text.labelLarge));
    painter.setPen(Qt::white);
    painter.drawText(QRectF(plus.right() + px(8), l.action.top(), l.action.right() - plus.right() - px(8),
                            l.action.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, m_content.actionLabel);
}

void EmptyState::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && actionRect().contains(event->position())) {
        m_pressed = true;
        update();
    }
}

void EmptyState::mouseReleaseEvent(QMouseEvent *event) {
    // Skips releases whose press missed the button.
    if (!m_pressed) return;
    m_pressed = false;
    update();
    // Emitted last, so no member is touched after the slots have run.
    if (actionRect().contains(event->position())) emit actionTriggered();
}

void EmptyState::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit actionTriggered();
        return;
    }
    KitWidget::keyPressEvent(event);
}
