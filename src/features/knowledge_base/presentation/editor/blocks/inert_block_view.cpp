/*
 * Paints either a thin dividing rule or an outlined note with a help icon. noteTextRect is the one
 * measure behind the note: heightForWidth sizes the widget from it and paintEvent places icon and
 * text by it, so the room reserved fits what is drawn at the same width. The mouse handlers accept
 * their events, which keeps Qt from passing them on to the parent widget.
 */
#include "features/knowledge_base/presentation/editor/blocks/inert_block_view.h"

#include "features/knowledge_base/presentation/editor/editor_icons.h"
#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr double kDividerSpace = 16;
constexpr double kPadX = 8;
constexpr double kPadY = 6;
// The icon size of the look's icons.
constexpr double kIcon = 24;
constexpr double kGap = 6;
} // namespace

InertBlockView::InertBlockView(Kind kind, QWidget *parent) : KitWidget(parent), m_kind(kind) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString InertBlockView::noteText() const {
    return l10n()->knowledgeUnsupportedBlock();
}

QRectF InertBlockView::noteTextRect(double width) const {
    const QFontMetricsF metrics(fontFor(theme().text.bodySmall));
    // At scale 1 the text starts at 8 + 24 + 6 = 38, so a width of 300 leaves 300 - 38 - 8 = 254
    // to wrap in. The floor of 1 keeps that width positive in a very narrow widget.
    const double left = px(kPadX + kIcon + kGap);
    const double available = std::max(1.0, width - left - px(kPadX));
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, available, 1e6), Qt::TextWordWrap | Qt::AlignLeft, noteText());
    // A note lower than the icon still gets the icon's height, so the icon stays inside the frame.
    return QRectF(left, px(kPadY), available, std::max(bounds.height(), px(kIcon)));
}

int InertBlockView::heightForWidth(int width) const {
    if (m_kind == Kind::divider) {
        // Equal space above and below a line of 1: 2 * 16 + 1 = 33 at scale 1.
        return int(std::ceil(px(2 * kDividerSpace + 1)));
    }
    return int(std::ceil(noteTextRect(width).height() + px(2 * kPadY)));
}

void InertBlockView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const auto &c = colors();
    if (m_kind == Kind::divider) {
        painter.fillRect(QRectF(0, px(kDividerSpace), width(), std::max(1.0, px(1))), c.separator());
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(c.separator(), px(1)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(px(0.5), px(0.5), -px(0.5), -px(0.5)), px(8), px(8));
    const QRectF text = noteTextRect(width());
    IconFonts::paint(painter, QRectF(px(kPadX), text.center().y() - px(kIcon) / 2, px(kIcon), px(kIcon)),
                     EditorIcons::kHelpOutline, c.textSecondary, px(kIcon));
    painter.setFont(fontFor(theme().text.bodySmall));
    painter.setPen(c.textSecondary);
    painter.drawText(text, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, noteText());
}

void InertBlockView::mousePressEvent(QMouseEvent *event) {
    event->accept();
}

void InertBlockView::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
}

void InertBlockView::mouseDoubleClickEvent(QMouseEvent *event) {
    event->accept();
}
