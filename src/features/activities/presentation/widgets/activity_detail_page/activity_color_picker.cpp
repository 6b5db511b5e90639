#include "features/activities/presentation/widgets/activity_detail_page/activity_color_picker.h"

#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_icons.h"
#include "shared/widgets/icon_fonts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr int kCircles = int(kActivityPalette.size()) + 1;
}

ActivityColorPicker::ActivityColorPicker(std::optional<qint64> value,
                                         std::function<void(std::optional<qint64>)> onSelected, bool desktop,
                                         QWidget *parent)
    : KitWidget(parent), m_value(value), m_onSelected(std::move(onSelected)), m_desktop(desktop) {
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_focused = selectedIndex().value_or(0);
}

std::optional<int> ActivityColorPicker::selectedIndex() const {
    if (!m_value) return 0;
    for (int i = 0; i < int(kActivityPalette.size()); ++i)
        if (kActivityPalette[i] == *m_value) return i + 1;
    return std::nullopt;
}

QList<QRectF> ActivityColorPicker::layoutFor(double width) const {
    const double size = px(m_desktop ? 22 : 28);
    const double gap = px(m_desktop ? 8 : 10);
    const double room = size + gap;
    const int perLine = std::max(1, int((width + gap) / room));
    QList<QRectF> rects;
    for (int i = 0; i < kCircles; ++i) {
        const int line = i / perLine;
        const int inLine = std::min(perLine, kCircles - line * perLine);
        // Lines end at the right edge.
        const double x0 = width - (inLine * room - gap);
        rects.append(QRectF(x0 + (i % perLine) * room, px(4) + line * room, size, size));
    }
    return rects;
}

QRectF ActivityColorPicker::circleRect(int index) const {
    return layoutFor(width()).value(index);
}

QSize ActivityColorPicker::sizeHint() const {
    const double size = px(m_desktop ? 22 : 28);
    const double gap = px(m_desktop ? 8 : 10);
    const int width = int(kCircles * (size + gap));
    return QSize(width, heightForWidth(width));
}

int ActivityColorPicker::heightForWidth(int width) const {
    const QList<QRectF> rects = layoutFor(width);
    return int(std::ceil(rects.last().bottom() + px(4)));
}

void ActivityColorPicker::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppColors &c = colors();
    const QList<QRectF> rects = layoutFor(width());
    const std::optional<int> selected = selectedIndex();
    for (int i = 0; i < rects.size(); ++i) {
        const QRectF box = rects[i];
        const bool on = selected == i;
        if (i == 0) {
            painter.setPen(QPen(on ? c.textPrimary : c.separator(), on ? px(2) : 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(box.adjusted(1, 1, -1, -1));
            IconFonts::paint(painter, box, ActivityDetailIcons::kBlocked, c.textTertiary, box.width() * 0.6);
        } else {
            const QColor color = QColor::fromRgba(quint32(kActivityPalette[i - 1]));
            if (on) {
                QColor glow = color;
                glow.setAlphaF(0.5);
                painter.setPen(Qt::NoPen);
                painter.setBrush(glow);
                painter.drawEllipse(box.adjusted(-px(3), -px(3), px(3), px(3)));
            }
            painter.setPen(on ? QPen(c.textPrimary, px(2)) : Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(box.adjusted(1, 1, -1, -1));
        }
        if (hasFocus() && i == m_focused) {
            painter.setPen(QPen(theme().primary, px(1.5), Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(box.adjusted(-px(4), -px(4), px(4), px(4)));
        }
    }
}

void ActivityColorPicker::choose(int index) {
    if (!m_onSelected) return;
    auto report = m_onSelected;
    report(index == 0 ? std::nullopt : std::optional<qint64>(kActivityPalette[index - 1]));
}

void ActivityColorPicker::mousePressEvent(QMouseEvent *event) {
    event->accept();
}

void ActivityColorPicker::mouseReleaseEvent(QMouseEvent *event) {
    const QList<QRectF> rects = layoutFor(width());
    for (int i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(event->position())) {
            m_focused = i;
            choose(i);
            return;
        }
    }
}

void ActivityColorPicker::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Left:
        m_focused = std::max(0, m_focused - 1);
        update();
        return;
    case Qt::Key_Right:
        m_focused = std::min(kCircles - 1, m_focused + 1);
        update();
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(m_focused);
        return;
    default:
        KitWidget::keyPressEvent(event);
    }
}
