#include "features/knowledge_base/presentation/widgets/knowledge_card_grid.h"

#include "features/knowledge_base/presentation/pages/knowledge_page_lists.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card.h"
#include "features/knowledge_base/presentation/widgets/knowledge_grid_layout.h"
#include "shared/widgets/add_content_card.h"
#include "shared/widgets/painted_layer.h"
#include "shared/widgets/reorderable_grid_card.h"
#include "shared/widgets/responsive_context.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"
#include "shared/widgets/ui_scope.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

#include <cmath>

namespace {
constexpr double kDesktopPadding = 24;
constexpr double kCompactPadding = 16;
// Room under the last row for the floating navigation.
constexpr double kBottomRoom = 120;
} // namespace

KnowledgeCardGrid::KnowledgeCardGrid(Options options, QWidget *header, QWidget *parent)
    : QScrollArea(parent), m_options(std::move(options)),
      // The content paints the page's ground itself: the area's viewport leaves it to its child.
      m_content(new PaintedLayer(
          [this](QPainter &painter) {
              painter.fillRect(m_content->rect(), UiScope::themeFor(this).colors.background);
          },
          nullptr)),
      m_header(header), m_add(new AddContentCard(
                            [this] {
                                if (m_options.onCreate) m_options.onCreate();
                            },
                            m_content)) {
    setObjectName(QStringLiteral("KnowledgeCardGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    m_add->setObjectName(QStringLiteral("addCard"));
    m_header->setParent(m_content);
    setWidget(m_content);
    SmoothScrollBehavior::install(this, m_options.compact);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { refresh(); });
}

KnowledgeCardGrid::~KnowledgeCardGrid() = default;

double KnowledgeCardGrid::scale() const {
    return ResponsiveContext::uiScale(this);
}

double KnowledgeCardGrid::sidePadding() const {
    return m_options.compact ? kCompactPadding : kDesktopPadding;
}

KnowledgeGridLayout KnowledgeCardGrid::layout() const {
    const double s = scale();
    const double width = std::max(0.0, viewport()->width() / s - 2 * sidePadding());
    const double top = m_header->sizeHint().height() / s;
    return KnowledgeGridLayout(
        ContentPreviewGridDelegate::forWidth(ResponsiveContext::sizeClass(this), width), width, top,
        int(m_items.size()));
}

QRect KnowledgeCardGrid::cellRect(int cell) const {
    const double s = scale();
    const QRectF logical = layout().cellRect(cell).translated(sidePadding(), 0);
    return QRectF(logical.x() * s, logical.y() * s, logical.width() * s, logical.height() * s)
        .toAlignedRect();
}

int KnowledgeCardGrid::liveCardCount() const {
    int count = 0;
    for (const Live &live : m_cards)
        count += live.card ? 1 : 0;
    return count;
}

void KnowledgeCardGrid::setItems(QList<KnowledgeItem> items, QList<Tag> tags) {
    m_items = std::move(items);
    m_tags = std::move(tags);
    refresh();
}

std::optional<KnowledgeItem> KnowledgeCardGrid::currentItem(const QString &id) const {
    for (const KnowledgeItem &item : m_items)
        if (item.id() == id) return item;
    return std::nullopt;
}

ReorderableGridCard *KnowledgeCardGrid::makeCard(const KnowledgeItem &item, const std::optional<Tag> &tag) {
    const QString id = item.id();
    auto onTap = [this, id] {
        if (auto current = currentItem(id); current && m_options.onOpen) m_options.onOpen(*current);
    };
    KnowledgeCard *body = m_options.compact
                              ? static_cast<KnowledgeCard *>(new KnowledgeCardMobile(item, onTap))
                              : new KnowledgeCardDesktop(item, tag, onTap);
    ReorderableGridCard::Options cardOptions{
        .onReorder =
            [this](const QString &dragged, const QString &target) {
                if (m_options.onReorder) m_options.onReorder(dragged, target);
            },
        .onDragStarted = {},
        .onDragEnded = {},
        .accentColor = UiScope::themeFor(this).accent,
    };
    // A long press that ends without a drop on another card marks the page; a reorder never does.
    if (!m_options.compact) {
        body->setOnToggleFavorite([this, id] {
            if (auto current = currentItem(id); current && m_options.onToggleFavorite)
                m_options.onToggleFavorite(*current);
        });
        cardOptions.onDragEnded = [this, id](ReorderableGridCard::DragEnd end) {
            if (end != ReorderableGridCard::DragEnd::released) return;
            if (auto current = currentItem(id); current && m_options.onToggleFavorite)
                m_options.onToggleFavorite(*current);
        };
    }
    auto *card = new ReorderableGridCard(id, body, cardOptions, m_content);
    card->setObjectName(QStringLiteral("gridCard_") + id);
    return card;
}

void KnowledgeCardGrid::dropCard(ReorderableGridCard *card) {
    if (!card) return;
    // Later, not now: the card may be the one whose drop is being reported.
    card->hide();
    card->deleteLater();
}

void KnowledgeCardGrid::refresh() {
    // A grid in a hidden tab does no work until it is shown.
    if (m_refreshing || !isVisible()) return;
    m_refreshing = true;
    const double s = scale();
    const KnowledgeGridLayout grid = layout();
    const int contentHeight = std::max(viewport()->height(), qCeil((grid.contentHeight() + kBottomRoom) * s));
    m_content->resize(viewport()->width(), contentHeight);
    m_header->setGeometry(0, 0, viewport()->width(), m_header->sizeHint().height());

    const double top = verticalScrollBar()->value() / s;
    const KnowledgeGridLayout::CellRange range = grid.visibleCells(top, viewport()->height() / s);
    auto toPixels = [&](QRectF logical) {
        logical.translate(sidePadding(), 0);
        return QRectF(logical.x() * s, logical.y() * s, logical.width() * s, logical.height() * s)
            .toAlignedRect();
    };

    m_add->setVisible(range.contains(0));
    if (range.contains(0)) m_add->setGeometry(toPixels(grid.cellRect(0)));

    QHash<QString, Live> kept;
    for (int cell = std::max(1, range.first); cell < range.last; ++cell) {
        const KnowledgeItem &item = m_items[cell - 1];
        const std::optional<Tag> tag = m_options.compact ? std::nullopt : cardTag(item, m_tags);
        Live live = m_cards.take(item.id());
        const bool same = live.card && live.item == item && live.tag == tag;
        if (!same && !(live.card && live.card->isDragging())) {
            dropCard(live.card);
            live = Live{makeCard(item, tag), item, tag};
        }
        live.card->setGeometry(toPixels(grid.cellRect(cell)));
        live.card->show();
        kept.insert(item.id(), live);
    }
    for (auto it = m_cards.begin(); it != m_cards.end(); ++it) {
        if (it->card && it->card->isDragging())
            kept.insert(it.key(), *it);
        else
            dropCard(it->card);
    }
    m_cards = std::move(kept);
    m_refreshing = false;
}

void KnowledgeCardGrid::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    refresh();
}

void KnowledgeCardGrid::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    refresh();
}

bool KnowledgeCardGrid::event(QEvent *event) {
    const bool handled = QScrollArea::event(event);
    if (event->type() == UiScope::environmentChangeEvent() || event->type() == QEvent::Show) refresh();
    return handled;
}
