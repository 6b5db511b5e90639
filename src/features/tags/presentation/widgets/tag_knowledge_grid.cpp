#include "features/tags/presentation/widgets/tag_knowledge_grid.h"

#include "features/knowledge_base/presentation/pages/knowledge_page_lists.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card.h"
#include "shared/widgets/add_content_card.h"
#include "shared/widgets/content_preview_grid.h"
#include "shared/widgets/reorderable_grid_card.h"

#include <QtMath>

namespace {
constexpr double kTop = 20;
constexpr double kCompactBottom = 40;
constexpr double kWideBottom = 32;
} // namespace

TagKnowledgeGrid::TagKnowledgeGrid(Options options, QWidget *parent)
    : KitWidget(parent), m_options(std::move(options)), m_add(new AddContentCard(
                                                            [this] {
                                                                if (m_options.onCreate) m_options.onCreate();
                                                            },
                                                            this)) {
    setObjectName(QStringLiteral("TagKnowledgeGrid"));
    m_add->setObjectName(QStringLiteral("addPageCard"));
}

std::optional<KnowledgeItem> TagKnowledgeGrid::currentItem(const QString &id) const {
    for (const KnowledgeItem &item : m_items)
        if (item.id() == id) return item;
    return std::nullopt;
}

ReorderableGridCard *TagKnowledgeGrid::makeCard(const KnowledgeItem &item) {
    const QString id = item.id();
    auto onTap = [this, id] {
        if (auto current = currentItem(id); current && m_options.onOpen) m_options.onOpen(*current);
    };
    KnowledgeCard *body = m_options.compact
                              ? static_cast<KnowledgeCard *>(new KnowledgeCardMobile(item, onTap))
                              : new KnowledgeCardDesktop(item, cardTag(item, m_tags), onTap);
    ReorderableGridCard::Options cardOptions{
        .onReorder =
            [this](const QString &dragged, const QString &target) {
                if (m_options.onReorder) m_options.onReorder(dragged, target);
            },
        .onDragStarted = {},
        .onDragEnded = {},
        .accentColor = theme().accent,
    };
    if (!m_options.compact) {
        body->setOnToggleFavorite([this, id] {
            if (auto current = currentItem(id); current && m_options.onToggleFavorite)
                m_options.onToggleFavorite(*current);
        });
        // A hold that ends without a drop marks the page; a reorder never flips the flag.
        cardOptions.onDragEnded = [this, id](ReorderableGridCard::DragEnd end) {
            if (end != ReorderableGridCard::DragEnd::released) return;
            if (auto current = currentItem(id); current && m_options.onToggleFavorite)
                m_options.onToggleFavorite(*current);
        };
    }
    auto *card = new ReorderableGridCard(id, body, cardOptions, this);
    card->setObjectName(QStringLiteral("pageCard_") + id);
    return card;
}

void TagKnowledgeGrid::setItems(QList<KnowledgeItem> items, QList<Tag> tags) {
    m_items = std::move(items);
    m_tags = std::move(tags);
    QHash<QString, QPointer<ReorderableGridCard>> kept;
    QHash<QString, std::pair<KnowledgeItem, std::optional<Tag>>> shown;
    for (const KnowledgeItem &item : m_items) {
        const std::optional<Tag> tag = m_options.compact ? std::nullopt : cardTag(item, m_tags);
        QPointer<ReorderableGridCard> card = m_cards.take(item.id());
        const auto previous = m_shown.constFind(item.id());
        const bool same =
            card && previous != m_shown.cend() && previous->first == item && previous->second == tag;
        if (!same && !(card && card->isDragging())) {
            if (card) {
                card->hide();
                card->deleteLater();
            }
            card = makeCard(item);
        }
        card->show();
        kept.insert(item.id(), card);
        shown.insert(item.id(), {item, tag});
    }
    for (const QPointer<ReorderableGridCard> &card : std::as_const(m_cards)) {
        if (!card) continue;
        card->hide();
        card->deleteLater();
    }
    m_cards = std::move(kept);
    m_shown = std::move(shown);
    place();
    updateGeometry();
}

QRect TagKnowledgeGrid::cellRect(int cell) const {
    const double s = scale();
    const double inner = std::max(0.0, width() / s - 2 * sidePadding());
    const auto delegate = ContentPreviewGridDelegate::forWidth(sizeClass(), inner);
    const QRectF logical = delegate.cellRect(cell, inner).translated(sidePadding(), kTop);
    return QRectF(logical.x() * s, logical.y() * s, logical.width() * s, logical.height() * s)
        .toAlignedRect();
}

int TagKnowledgeGrid::heightForWidth(int width) const {
    const double s = scale();
    const double inner = std::max(0.0, width / s - 2 * sidePadding());
    const auto delegate = ContentPreviewGridDelegate::forWidth(sizeClass(), inner);
    const double bottom = m_options.compact ? kCompactBottom : kWideBottom;
    return qCeil((kTop + delegate.totalHeight(int(m_items.size()) + 1, inner) + bottom) * s);
}

QSize TagKnowledgeGrid::sizeHint() const {
    const int w = width() > 0 ? width() : ipx(600);
    return QSize(w, heightForWidth(w));
}

void TagKnowledgeGrid::place() {
    m_add->setGeometry(cellRect(0));
    for (int i = 0; i < m_items.size(); ++i)
        if (ReorderableGridCard *card = m_cards.value(m_items[i].id())) card->setGeometry(cellRect(i + 1));
}

void TagKnowledgeGrid::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    place();
}
