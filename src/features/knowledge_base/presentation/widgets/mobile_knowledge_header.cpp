/*
 * Lays out and paints the compact header: a title drawn by hand on the left and child buttons
 * packed against the right edge. The constructor creates the buttons from the options, then
 * environmentChanged colours them and calls place, which also runs on each resize. paintEvent
 * takes the title's width from where place put the favourites button, so the buttons have to be
 * placed before the title is painted.
 */
#include "features/knowledge_base/presentation/widgets/mobile_knowledge_header.h"

#include "app/theme/fade_level.h"
#include "features/knowledge_base/presentation/pages/knowledge_texts.h"
#include "features/knowledge_base/presentation/widgets/knowledge_icons.h"
#include "shared/widgets/circle_icon_button.h"
#include "shared/widgets/settings_avatar_button.h"

#include <QPainter>

namespace {
// The paddings, row height and gap go through px or ipx where they are used, while kButton is
// handed to setSize as it stands.
constexpr double kSidePadding = 16;
constexpr double kTopPadding = 12;
constexpr double kRowHeight = 48;
constexpr double kBottomGap = 12;
constexpr double kButton = 38;
constexpr double kGap = 8;
} // namespace

// The view button is built from m_options, not from `options`, which has been moved from by then;
// this relies on m_options being declared before the buttons. Its icon stands for the view a tap
// leads to, the hub while the list is shown, and is fixed for the header's life.
MobileKnowledgeHeader::MobileKnowledgeHeader(Options options, QWidget *parent)
    : KitWidget(parent), m_options(std::move(options)),
      m_favorites(new CircleIconButton(KnowledgeIcons::kStar, this)),
      m_view(
          new CircleIconButton(m_options.isListView ? KnowledgeIcons::kHub : KnowledgeIcons::kList, this)) {
    setObjectName(QStringLiteral("MobileKnowledgeHeader"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_favorites->setObjectName(QStringLiteral("favoritesButton"));
    m_view->setObjectName(QStringLiteral("viewButton"));
    for (CircleIconButton *button : {m_favorites, m_view}) {
        button->setSize(kButton);
        button->setIconSize(20);
    }
    connect(m_favorites, &CircleIconButton::tapped, this, [this] {
        if (m_options.onShowFavorites) m_options.onShowFavorites();
    });
    connect(m_view, &CircleIconButton::tapped, this, [this] {
        if (m_options.onToggleView) m_options.onToggleView();
    });
    // The button exists just when there is a callback, so its handler can call it without the
    // check the other two make.
    if (m_options.onOpenSettings) {
        m_settings = new SettingsAvatarButton(theme().accent, this);
        m_settings->setObjectName(QStringLiteral("settingsButton"));
        connect(m_settings, &SettingsAvatarButton::tapped, this, [this] { m_options.onOpenSettings(); });
    }
    // Comes last because it colours and places the buttons, the optional settings one included.
    environmentChanged();
}

QString MobileKnowledgeHeader::title() const {
    return KnowledgeTexts::of(*l10n()).compactTitle;
}

int MobileKnowledgeHeader::preferredHeight() const {
    // 12 + 48 + 12 = 72 before ipx.
    return ipx(kTopPadding + kRowHeight + kBottomGap);
}

QSize MobileKnowledgeHeader::sizeHint() const {
    return QSize(ipx(320), preferredHeight());
}

void MobileKnowledgeHeader::environmentChanged() {
    KitWidget::environmentChanged();
    m_favorites->setBackgroundColor(faded(KnowledgeIcons::kFavoritesAmber, FadeLevel::wash));
    m_favorites->setIconColor(KnowledgeIcons::kFavoritesAmber);
    m_view->setBackgroundColor(faded(theme().accent, FadeLevel::wash));
    m_view->setIconColor(theme().accent);
    if (m_settings) m_settings->setColor(theme().accent);
    place();
}

void MobileKnowledgeHeader::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    place();
}

// Places the buttons from right to left, centred on the title row. With width 360, no settings
// button, 38 wide buttons and px leaving values unchanged, `right` starts at 344, the view button
// sits at 306, `right` drops by 38 + 8 to 298 and the favourites button sits at 260.
void MobileKnowledgeHeader::place() {
    const double middle = px(kTopPadding + kRowHeight / 2);
    double right = width() - px(kSidePadding);
    QList<QWidget *> buttons;
    if (m_settings) buttons << m_settings;
    // The order here is the order from the right edge. The favourites button must stay last, since
    // paintEvent ends the title at its left side.
    buttons << m_view << m_favorites;
    for (QWidget *button : buttons) {
        const QSize size = button->sizeHint();
        button->setGeometry(qRound(right - size.width()), qRound(middle - size.height() / 2.0), size.width(),
                            size.height());
        right -= size.width() + px(kGap);
    }
}

void MobileKnowledgeHeader::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setFont(fontFor(AppTypography::pageTitle(theme().text, sizeClass())));
    painter.setPen(colors().textPrimary);
    // The width leaves kGap free before the favourites button: with that button at x 260 and px
    // leaving values unchanged, the row is 260 - 24 = 236 wide and runs from 16 to 252. A longer
    // title is elided to fit.
    const QRectF row(px(kSidePadding), px(kTopPadding), m_favorites->x() - px(kSidePadding + kGap),
                     px(kRowHeight));
    painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(painter.font()).elidedText(title(), Qt::ElideRight, row.width()));
}
