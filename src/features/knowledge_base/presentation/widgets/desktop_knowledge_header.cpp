#include "features/knowledge_base/presentation/widgets/desktop_knowledge_header.h"

#include "features/knowledge_base/presentation/pages/knowledge_texts.h"
#include "features/knowledge_base/presentation/widgets/header_pill_button.h"
#include "features/knowledge_base/presentation/widgets/knowledge_icons.h"

#include <QPainter>

namespace {
constexpr double kSidePadding = 24;
constexpr double kRowHeight = 48;
constexpr double kBottomGap = 16;
constexpr double kButtonGap = 8;
} // namespace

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

int DesktopKnowledgeHeader::preferredHeight() const {
    return ipx(m_options.topPadding + kRowHeight + kBottomGap);
}

QSize DesktopKnowledgeHeader::sizeHint() const {
    return QSize(ipx(400), preferredHeight());
}

void DesktopKnowledgeHeader::retranslate() {
    const KnowledgeTexts texts = KnowledgeTexts::of(*l10n());
    m_favorites->setLabel(texts.favorites);
    m_view->setLabel(m_options.isListView ? texts.graph : texts.list);
    place();
    update();
}

void DesktopKnowledgeHeader::environmentChanged() {
    KitWidget::environmentChanged();
    m_view->setIcon(m_options.isListView ? KnowledgeIcons::kHubOutlined : KnowledgeIcons::kList,
                    theme().accent);
    place();
}

void DesktopKnowledgeHeader::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    place();
}

void DesktopKnowledgeHeader::place() {
    const QSize view = m_view->sizeHint();
    const QSize favorites = m_favorites->sizeHint();
    const double rowTop = px(m_options.topPadding);
    const double right = width() - px(kSidePadding);
    const double middle = rowTop + px(kRowHeight) / 2;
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
    const QRectF row(px(kSidePadding), px(m_options.topPadding),
                     m_favorites->x() - px(kSidePadding + kButtonGap), px(kRowHeight));
    painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(painter.font()).elidedText(title(), Qt::ElideRight, row.width()));
}
