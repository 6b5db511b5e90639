#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/tags/domain/tag_link_summaries.h"
#include "shared/widgets/live_card_pool.h"

#include <QHash>
#include <QList>
#include <QScrollArea>

#include <functional>

class AddContentCard;
class KnowledgeGridLayout;

// The scrolling grid of the tags page: the header on top, then the add card and one card per
// tag. Only the cards the viewport shows exist as widgets; a card being dragged stays while it
// is held.
class TagCardGrid final : public QScrollArea {
    Q_OBJECT
public:
    struct Options {
        std::function<void(const Tag &)> onOpen;
        std::function<void()> onCreate;
        std::function<void(const QString &draggedId, const QString &targetId)> onReorder;
    };

    // The grid takes `header`.
    TagCardGrid(Options options, QWidget *header, QWidget *parent = nullptr);
    ~TagCardGrid() override;

    void setTags(QList<Tag> tags, QHash<QString, TagLinkSummary> summaries);
    const QList<Tag> &tags() const { return m_tags; }

    QWidget *header() const { return m_header; }
    AddContentCard *addCard() const { return m_add; }
    ReorderableGridCard *cardFor(const QString &id) const { return m_cards.card(id); }
    int liveCardCount() const { return m_cards.liveCount(); }
    // Cell rectangle in the scrolled content's pixels.
    QRect cellRect(int cell) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent *event) override;

private:
    using Shown = std::pair<Tag, std::optional<TagLinkSummary>>;
    double scale() const;
    double sidePadding() const;
    KnowledgeGridLayout layout() const;
    void refresh();
    ReorderableGridCard *makeCard(const Shown &shown);

    Options m_options;
    QWidget *m_content;
    QWidget *m_header;
    AddContentCard *m_add;
    QList<Tag> m_tags;
    QHash<QString, TagLinkSummary> m_summaries;
    LiveCardPool<Shown> m_cards;
    bool m_refreshing = false;
    bool m_wasCompact = false;
    bool m_wasDark = false;
};
