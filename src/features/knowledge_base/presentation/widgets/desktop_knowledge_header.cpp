/*
 * Lays out and paints a title with two pill buttons, in one row or two depending on the width.
 * arrangementFor makes that choice from the measured title and pill sizes, and both heightForWidth
 * and place rely on it. place stores the result, which titleRect reads when painting, so a change
 * of label, icon, theme or width has to go through place before the next paint.
 */
#include "features/knowledge_base/presentation/widgets/desktop_knowledge_header.h"

#include "features/knowledge_base/presentation/pages/knowledge_texts.h"
#include "features/knowledge_base/presentation/widgets/header_pill_button.h"
#include "features/knowledge_base/presentation/widgets/knowledge_icons.h"

#include <QPainter>
#include <QResizeEvent>
#include <QtMath>

#include <algorithm>

namespace {
constexpr double kRowHeight = 48;
constexpr double kBottomGap = 16;
constexpr double kButtonGap = 8;
// Between the title and the pills, and between the two rows.
constexpr double kTitleGap = 16;
constexpr double kRowGap = 8;
constexpr double kLeastInset = 12;
} // namespace

// Member order matters: m_options is declared before the pills, so the view pill's icon can be
// chosen from it after the move. That pill offers the other view: the graph while the list is
// shown, and the reverse.
DesktopKnowledgeHeader::DesktopKnowledgeHeader(Options options, QWidget *parent)
    : KitWidget(parent), m_options(std::move(options)),
      m_favorites(new HeaderPillButton(
          KnowledgeIcons::kStar, KnowledgeIcons::kFavoritesAmber,
          [this] {
              if (m_options.onShowFavorites) m_options.onShowFavorites();
          },
          this)),
      m_view(new HeaderPillButton(
          m_options.isListView ? KnowledgeIcons::kHubOutlined : KnowledgeIcons::kList, QColor(),
          [this] {
              if (m_options.onToggleView) m_options.onToggleView();
          },
          this)) {
    setObjectName(QStringLiteral("DesktopKnowledgeHeader"));
    m_favorites->setObjectName(QStringLiteral("favoritesButton"));
    m_view->setObjectName(QStringLiteral("viewButton"));
    setAttribute(Qt::WA_TranslucentBackground);
    retranslate();
    environmentChanged();
}

QString DesktopKnowledgeHeader::title() const {
    return KnowledgeTexts::of(*l10n()).desktopTitle;
}

double DesktopKnowledgeHeader::titleAdvance() const {
    return QFontMetricsF(fontFor(AppTypography::pageTitle(theme().text, sizeClass())))
        .horizontalAdvance(title());
}

DesktopKnowledgeHeader::Arrangement DesktopKnowledgeHeader::arrangementFor(int width) const {
    const double pills = m_favorites->sizeHint().width() + px(kButtonGap) + m_view->sizeHint().width();
    const double title = titleAdvance();
    const double inset = px(m_options.sidePadding);
    // At a scale of 1 with side padding 24, a title of 200 and pills of 220 need 48 + 200 + 16 +
    // 220 = 484 to share a row.
    if (2 * inset + title + px(kTitleGap) + pills <= width) return {.stacked = false, .inset = inset};
    const double room = std::max(title, pills);
    // With those sizes stacked, width 300 gives (300 - 220) / 2 = 40, capped at 24; width 250
    // gives 15; width 230 gives 5, raised to 12. std::clamp needs sidePadding to be no less than
    // kLeastInset.
    return {.stacked = true, .inset = std::clamp((width - room) / 2, px(kLeastInset), inset)};
}

int DesktopKnowledgeHeader::heightForWidth(int width) const {
    // At a scale of 1 and the default top padding this is 40 + 48 + 16 = 104; stacking pills 36
    // high adds 8 + 36.
    double height = px(m_options.topPadding + kRowHeight + kBottomGap);
    if (arrangementFor(width).stacked)
        height += px(kRowGap) + std::max(m_favorites->sizeHint().height(), m_view->sizeHint().height());
    return qCeil(height);
}

QSize DesktopKnowledgeHeader::sizeHint() const {
    const int width = this->width() > 0 ? this->width() : ipx(400);
    return QSize(ipx(400), heightForWidth(width));
}

QRectF DesktopKnowledgeHeader::titleRect() const {
    // The arrangement the pills were placed in: a paint measures no texts but the title it elides.
    const Arrangement &arrangement = m_arrangement;
    // In one row the title ends a gap before the favourites pill, so the pill has to be placed
    // first; on two rows it runs to the inset.
    const double right = arrangement.stacked ? width() - arrangement.inset : m_favorites->x() - px(kTitleGap);
    return QRectF(arrangement.inset, px(m_options.topPadding), std::max(0.0, right - arrangement.inset),
                  px(kRowHeight));
}

void DesktopKnowledgeHeader::retranslate() {
    const KnowledgeTexts texts = KnowledgeTexts::of(*l10n());
    // Labels go in first, since place reads the pills' size hints.
    m_favorites->setLabel(texts.favorites);
    m_view->setLabel(m_options.isListView ? texts.graph : texts.list);
    place();
    updateGeometry();
    update();
}

void DesktopKnowledgeHeader::environmentChanged() {
    KitWidget::environmentChanged();
    // The pill was built without a colour; its accent is set here, so it follows the theme.
    m_view->setIcon(m_options.isListView ? KnowledgeIcons::kHubOutlined : KnowledgeIcons::kList,
                    theme().accent);
    place();
    updateGeometry();
}

void DesktopKnowledgeHeader::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    place();
    // A row more or less changes the height its holder gives it.
    if (event->oldSize().width() != width() &&
        heightForWidth(event->oldSize().width()) != heightForWidth(width()))
        updateGeometry();
}

void DesktopKnowledgeHeader::place() {
    const QSize view = m_view->sizeHint();
    const QSize favorites = m_favorites->sizeHint();
    m_arrangement = arrangementFor(width());
    const Arrangement &arrangement = m_arrangement;
    const double right = width() - arrangement.inset;
    const double titleRow = px(m_options.topPadding);
    // Vertical centre of the pills: at a scale of 1 with top padding 40, it is 40 + 24 = 64 in one
    // row, or 40 + 56 + 18 = 114 under the title for pills 36 high.
    const double middle = arrangement.stacked ? titleRow + px(kRowHeight + kRowGap) +
                                                    std::max(view.height(), favorites.height()) / 2.0
                                              : titleRow + px(kRowHeight) / 2;
    m_view->setGeometry(qRound(right - view.width()), qRound(middle - view.height() / 2.0), view.width(),
                        view.height());
    m_favorites->setGeometry(qRound(right - view.width() - px(kButtonGap) - favorites.width()),
                             qRound(middle - favorites.height() / 2.0), favorites.width(),
                             favorites.height());
}

void DesktopKnowledgeHeader::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const TextStyle style = AppTypography::pageTitle(theme().text, sizeClass());
    painter.setFont(fontFor(style));
    painter.setPen(colors().textPrimary);
    const QRectF row = titleRect();
    painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(painter.font()).elidedText(title(), Qt::ElideRight, row.width()));
}
