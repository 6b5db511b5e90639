/*
 * Paints the page title itself and places an optional settings button as a child widget beside it.
 * A changed environment or size leads to place(), which shows or hides the button and moves it;
 * paintEvent() then reads the button's position to know where the title must end.
 */
#include "features/tags/presentation/widgets/tags_header.h"

#include "features/tags/presentation/widgets/tag_texts.h"
#include "shared/widgets/settings_avatar_button.h"

#include <QPainter>

namespace {
constexpr double kCompactSide = 20;
constexpr double kWideSide = 45;
constexpr double kCompactTop = 12;
constexpr double kWideTop = 40;
constexpr double kRowHeight = 48;
} // namespace

TagsHeader::TagsHeader(std::function<void()> onOpenSettings, QWidget *parent)
    : KitWidget(parent), m_onOpenSettings(std::move(onOpenSettings)) {
    setObjectName(QStringLiteral("TagsHeader"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Without a callback no button is made, so m_settings stays null and other methods have to
    // check it.
    if (m_onOpenSettings) {
        m_settings = new SettingsAvatarButton(colors().accentGreen, this);
        m_settings->setObjectName(QStringLiteral("settingsButton"));
        connect(m_settings, &SettingsAvatarButton::tapped, this, [this] { m_onOpenSettings(); });
    }
    environmentChanged();
}

// Looked up on each call, so a repaint picks up the current language.
QString TagsHeader::title() const {
    return TagTexts::of(*l10n()).title;
}

// Unscaled, the height is 12 + 48 = 60 on compact windows and 40 + 48 = 88 on wider ones.
QSize TagsHeader::sizeHint() const {
    return QSize(ipx(320), ipx((isCompact() ? kCompactTop : kWideTop) + kRowHeight));
}

void TagsHeader::environmentChanged() {
    KitWidget::environmentChanged();
    if (m_settings) m_settings->setColor(colors().accentGreen);
    place();
    updateGeometry();
}

void TagsHeader::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    place();
}

void TagsHeader::place() {
    if (!m_settings) return;
    // The settings button belongs to the compact heading only.
    m_settings->setVisible(isCompact());
    const QSize size = m_settings->sizeHint();
    // Centred on the title row: at scale 1 the row's middle is 12 + 24 = 36, so a button 40 high
    // starts at 16.
    m_settings->setGeometry(width() - ipx(kCompactSide) - size.width(),
                            qRound(px(kCompactTop + kRowHeight / 2) - size.height() / 2.0), size.width(),
                            size.height());
}

void TagsHeader::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setFont(fontFor(AppTypography::pageTitle(theme().text, sizeClass())));
    painter.setPen(colors().textPrimary);
    const double side = isCompact() ? kCompactSide : kWideSide;
    const double top = isCompact() ? kCompactTop : kWideTop;
    // The title stops 8 units before a visible button, otherwise at the side padding; longer text
    // is elided.
    const double right =
        (m_settings && m_settings->isVisible()) ? m_settings->x() - px(8) : width() - px(side);
    const QRectF row(px(side), px(top), right - px(side), px(kRowHeight));
    painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(painter.font()).elidedText(title(), Qt::ElideRight, row.width()));
}
