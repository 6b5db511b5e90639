/*
 * Draws an icon over one line of text, the two centred vertically as one block. setHasQuery stores
 * which of the two icon and text pairs applies and repaints; paintEvent reads the pair through
 * shownIcon and shownText, so what is drawn and what they answer agree.
 */
#include "shared/widgets/pickers/link_picker_empty_state.h"

#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr AppIcon kSearchOffRounded = AppIcon::round(0xEA76);
} // namespace

LinkPickerEmptyState::LinkPickerEmptyState(QString noResultsText, QString emptyText, AppIcon emptyIcon,
                                           QWidget *parent)
    : KitWidget(parent), m_noResultsText(std::move(noResultsText)), m_emptyText(std::move(emptyText)),
      m_emptyIcon(emptyIcon) {}

void LinkPickerEmptyState::setHasQuery(bool hasQuery) {
    m_hasQuery = hasQuery;
    update();
}

AppIcon LinkPickerEmptyState::shownIcon() const {
    return m_hasQuery ? kSearchOffRounded : m_emptyIcon;
}

QString LinkPickerEmptyState::shownText() const {
    return m_hasQuery ? m_noResultsText : m_emptyText;
}

void LinkPickerEmptyState::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = fontFor(theme().text.bodyMedium);
    const double textHeight = QFontMetricsF(font).height();
    // The icon takes 40 and the gap under it 12, hence the text at 52. At scale 1, a height of 200
    // and a text height of 20 give a total of 72: the icon starts at 64, the text at 116.
    const double total = px(40 + 12) + textHeight;
    const double top = (height() - total) / 2;
    IconFonts::paint(painter, QRectF(0, top, width(), px(40)), shownIcon(), colors().textTertiary, px(40));
    painter.setFont(font);
    painter.setPen(colors().textSecondary);
    painter.drawText(QRectF(px(8), top + px(52), width() - px(16), textHeight), Qt::AlignCenter, shownText());
}
