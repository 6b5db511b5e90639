#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "features/knowledge_base/presentation/widgets/knowledge_grid_layout.h"
#include "shared/widgets/live_card_pool.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class AddContentCard;
class QWidget;

// What a grid of page cards does when a card is used.
struct KnowledgeGridActions {
    // Compact windows: cards without tags, no favourite flip.
    bool compact = false;
    std::function<void(const KnowledgeItem &)> onOpen;
    std::function<void(const KnowledgeItem &)> onToggleFavorite;
    std::function<void()> onCreate;
    std::function<void(const QString &draggedId, const QString &targetId)> onReorder;
};

// The add card and the page cards of a knowledge grid, whichever widget scrolls it: each pass
// shows the cards of the cells in view (cell 0 the add card, cell i the page i - 1) and lets the
// others go, so a grid of thousands of pages costs what a screenful costs.
class KnowledgeGridCards {
public:
    // The cards live in `host`; page cards are named `cardPrefix` + the page's id.
    KnowledgeGridCards(const KnowledgeGridActions *actions, QWidget *host, QString cardPrefix,
                       const QString &addCardName);

    void setItems(QList<KnowledgeItem> items, QList<Tag> tags);
    const QList<KnowledgeItem> &items() const { return m_items; }
    AddContentCard *addCard() const { return m_add; }
    ReorderableGridCard *card(const QString &id) const { return m_pool.card(id); }
    int liveCount() const { return m_pool.liveCount(); }

    void showCells(KnowledgeGridLayout::CellRange range, const KnowledgeGridLayout &grid, double sidePadding,
                   double scale);

private:
    using Shown = std::pair<KnowledgeItem, std::optional<Tag>>;
    ReorderableGridCard *make(const Shown &shown);
    std::optional<KnowledgeItem> currentItem(const QString &id) const;

    const KnowledgeGridActions *m_actions;
    QWidget *m_host;
    QString m_cardPrefix;
    AddContentCard *m_add;
    QList<KnowledgeItem> m_items;
    QList<Tag> m_tags;
    LiveCardPool<Shown> m_pool;
};
