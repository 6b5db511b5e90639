/*
 * Draws a tag's name between an optional back button and the edit button, with sizes for compact
 * and wider windows. environmentChanged() sizes the buttons before place() reads the edit button's
 * size hint, which stands for both as they get the same size. Painting then bounds the name by the
 * edit button's final position.
 */
#include "features/tags/presentation/widgets/tag_detail_header.h"

#include "shared/widgets/circle_icon_button.h"

#include <QPainter>

namespace {
constexpr AppIcon kChevronLeft = AppIcon::round(0xE5CB);
constexpr AppIcon kMoreHoriz = AppIcon::round(0xE5D3);
} // namespace

TagDetailHeader::TagDetailHeader(std::function<void()> onBack, std::function<void()> onEdit, QWidget *parent)
    : KitWidget(parent), m_edit(new CircleIconButton(kMoreHoriz, this)) {
    setObjectName(QStringLiteral("TagDetailHeader"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_edit->setObjectName(QStringLiteral("editTagButton"));
    connect(m_edit, &CircleIconButton::tapped, this, [onEdit = std::move(onEdit)] {
        if (onEdit) onEdit();
    });
    // Without a callback no back button is made; m_back stays null and the name starts at the side
    // inset.
    if (onBack) {
        m_back = new CircleIconButton(kChevronLeft, this);
        m_back->setObjectName(QStringLiteral("backButton"));
        connect(m_back, &CircleIconButton::tapped, this, std::move(onBack));
    }
    // Gives the buttons their size and place without waiting for a first environment change.
    environmentChanged();
}

void TagDetailHeader::setName(const QString &name) {
    if (name == m_name) return;
    m_name = name;
    update();
}

QSize TagDetailHeader::sizeHint() const {
    // Top inset, button and bottom gap, in step with place(): both sums come to 64 before scaling.
    return isCompact() ? QSize(ipx(320), ipx(12 + 44 + 8)) : QSize(ipx(600), ipx(16 + 36 + 12));
}

void TagDetailHeader::environmentChanged() {
    KitWidget::environmentChanged();
    const double size = isCompact() ? 44 : 36;
    const double icon = isCompact() ? 24 : 22;
    for (CircleIconButton *button : {m_back, m_edit}) {
        if (!button) continue;
        button->setSize(size);
        button->setIconSize(icon);
    }
    place();
    updateGeometry();
}

void TagDetailHeader::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    place();
}

void TagDetailHeader::place() {
    const double side = isCompact() ? 20 : 45;
    const double top = isCompact() ? 12 : 16;
    const QSize size = m_edit->sizeHint();
    if (m_back) m_back->setGeometry(ipx(side), ipx(top), size.width(), size.height());
    m_edit->setGeometry(width() - ipx(side) - size.width(), ipx(top), size.width(), size.height());
}

void TagDetailHeader::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const double side = isCompact() ? 20 : 45;
    const double top = isCompact() ? 12 : 16;
    const QSize size = m_edit->sizeHint();
    double left = px(side);
    if (m_back) left += size.width() + px(12);
    const double right = m_edit->x() - px(12);
    painter.setFont(fontFor(isCompact() ? theme().text.titleLarge : theme().text.titleMedium));
    painter.setPen(colors().textPrimary);
    // At scale 1 and 600 wide with both buttons 36 wide, the name runs from 45 + 36 + 12 = 93 to
    // 519 - 12 = 507. When the buttons leave no room the width is 0, not negative.
    const QRectF row(left, px(top), std::max(0.0, right - left), size.height());
    painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(painter.font()).elidedText(m_name, Qt::ElideRight, row.width()));
}
