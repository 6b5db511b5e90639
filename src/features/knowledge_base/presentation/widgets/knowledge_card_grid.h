#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "shared/widgets/reorderable_grid_card.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <functional>

class AddContentCard;
class KnowledgeGridLayout;

// The scrolling card grid of the knowledge base page: the header on top, then the add card and
// one card per page. Only the cards the viewport shows exist as widgets, so a grid of thousands
// of pages costs what a screenful costs; a card that is being dragged stays while it is held.
class KnowledgeCardGrid final : public QScrollArea {
    Q_OBJECT
public:
    struct Options {
        // Compact windows: bouncing scroll, cards without tags, no favourite flip.
        bool compact = false;
        std::function<void(const KnowledgeItem &)> onOpen;
        std::function<void(const KnowledgeItem &)> onToggleFavorite;
        std::function<void()> onCreate;
        std::function<void(const QString &draggedId, const QString &targetId)> onReorder;
    };

    // The grid takes `header`.
    KnowledgeCardGrid(Options options, QWidget *header, QWidget *parent = nullptr);
    ~KnowledgeCardGrid() override;

    void setItems(QList<KnowledgeItem> items, QList<Tag> tags);
    const QList<KnowledgeItem> &items() const { return m_items; }

    QWidget *header() const { return m_header; }
    AddContentCard *addCard() const { return m_add; }
    // The live card of a page, when it is on screen (or held).
    ReorderableGridCard *cardFor(const QString &id) const { return m_cards.value(id).card; }
    int liveCardCount() const;
    // Cell rectangle in the scrolled content's pixels.
    QRect cellRect(int cell) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent *event) override;

private:
    struct Live {
        QPointer<ReorderableGridCard> card;
        std::optional<KnowledgeItem> item;
        std::optional<Tag> tag;
    };
    double scale() const;
    double sidePadding() const;
    KnowledgeGridLayout layout() const;
    void refresh();
    ReorderableGridCard *makeCard(const KnowledgeItem &item, const std::optional<Tag> &tag);
    void dropCard(ReorderableGridCard *card);
    std::optional<KnowledgeItem> currentItem(const QString &id) const;

    Options m_options;
    QWidget *m_content;
    QWidget *m_header;
    AddContentCard *m_add;
    QList<KnowledgeItem> m_items;
    QList<Tag> m_tags;
    QHash<QString, Live> m_cards;
    bool m_refreshing = false;
};
