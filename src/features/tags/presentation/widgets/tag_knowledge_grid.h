#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "shared/widgets/kit_widget.h"

#include <QHash>
#include <QPointer>

#include <functional>

class AddContentCard;
class ReorderableGridCard;

// The pages of a tag's page as a grid that does not scroll by itself (the page does): the add
// card first, then a card per page; a held card dragged onto another reorders. On wider windows
// cards carry their first tag's chip, and a hold that ends without a drop on another card marks
// the page a favourite; a reorder never does.
class TagKnowledgeGrid final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        bool compact = false;
        std::function<void(const KnowledgeItem &)> onOpen;
        std::function<void(const KnowledgeItem &)> onToggleFavorite;
        std::function<void()> onCreate;
        std::function<void(const QString &draggedId, const QString &targetId)> onReorder;
    };

    explicit TagKnowledgeGrid(Options options, QWidget *parent = nullptr);

    void setItems(QList<KnowledgeItem> items, QList<Tag> tags);
    const QList<KnowledgeItem> &items() const { return m_items; }
    AddContentCard *addCard() const { return m_add; }
    ReorderableGridCard *cardFor(const QString &id) const { return m_cards.value(id); }
    QRect cellRect(int cell) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::optional<KnowledgeItem> currentItem(const QString &id) const;
    ReorderableGridCard *makeCard(const KnowledgeItem &item);
    void place();
    double sidePadding() const { return m_options.compact ? 20 : 45; }

    Options m_options;
    AddContentCard *m_add;
    QList<KnowledgeItem> m_items;
    QList<Tag> m_tags;
    QHash<QString, QPointer<ReorderableGridCard>> m_cards;
    QHash<QString, std::pair<KnowledgeItem, std::optional<Tag>>> m_shown;
};
