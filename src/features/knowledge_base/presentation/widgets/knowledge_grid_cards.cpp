/*
 * Builds the add card and the page cards of a knowledge grid and puts them on the cells in view.
 * setItems just stores the pages and tags, so showCells has to run after it before the cards on
 * screen follow the new data. showCells claims a card for each page in the range from the pool,
 * handing it make as the way to build one. The cards' callbacks hold the page's id and look the
 * page up in m_items when used, so they act on the latest stored version.
 */
#include "features/knowledge_base/presentation/widgets/knowledge_grid_cards.h"

#include "features/knowledge_base/presentation/pages/knowledge_page_lists.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card.h"
#include "shared/widgets/add_content_card.h"
#include "shared/widgets/ui_scope.h"

// `actions` and `host` are kept as plain pointers and read again on later taps and passes, so both
// must outlive this object.
KnowledgeGridCards::KnowledgeGridCards(const KnowledgeGridActions *actions, QWidget *host, QString cardPrefix,
                                       const QString &addCardName)
    : m_actions(actions), m_host(host), m_cardPrefix(std::move(cardPrefix)),
      m_add(new AddContentCard(
          [this] {
              if (m_actions->onCreate) m_actions->onCreate();
          },
          host)) {
    m_add->setObjectName(addCardName);
}

void KnowledgeGridCards::setItems(QList<KnowledgeItem> items, QList<Tag> tags) {
    m_items = std::move(items);
    m_tags = std::move(tags);
}

// Scans the list and returns a copy. A page that has left the list gives nullopt, which turns a
// late tap or drag end on its card into a no-op.
std::optional<KnowledgeItem> KnowledgeGridCards::currentItem(const QString &id) const {
    for (const KnowledgeItem &item : m_items)
        if (item.id() == id) return item;
    return std::nullopt;
}

ReorderableGridCard *KnowledgeGridCards::make(const Shown &shown) {
    const KnowledgeItem &item = shown.first;
    // Copied because the callbacks below outlive `shown`.
    const QString id = item.id();
    auto onTap = [this, id] {
        if (auto current = currentItem(id); current && m_actions->onOpen) m_actions->onOpen(*current);
    };
    // The cast gives both branches one pointer type; two different subclasses would not combine in
    // a conditional expression.
    KnowledgeCard *body = m_actions->compact
                              ? static_cast<KnowledgeCard *>(new KnowledgeCardMobile(item, onTap))
                              : new KnowledgeCardDesktop(item, shown.second, onTap);
    // Whether onReorder is set is read when the card is made, so a live card keeps the choice made
    // then. The inner check covers an action that was cleared before the drop.
    ReorderableGridCard::Options cardOptions{
        // A grid that reorders nothing (a tag's page on a compact window) lifts no card.
        .onReorder = m_actions->onReorder ? std::function<void(const QString &, const QString &)>(
                                                [this](const QString &dragged, const QString &target) {
                                                    if (m_actions->onReorder)
                                                        m_actions->onReorder(dragged, target);
                                                })
                                          : nullptr,
        .onDragStarted = {},
        .onDragEnded = {},
        .accentColor = UiScope::themeFor(m_host).accent,
    };
    // A hold that ends without a drop on another card marks the page; a reorder never does.
    if (!m_actions->compact) {
        // Shared by the card body and the end of a hold, so both flip the favourite of the page as
        // it is stored now.
        auto toggle = [this, id] {
            if (auto current = currentItem(id); current && m_actions->onToggleFavorite)
                m_actions->onToggleFavorite(*current);
        };
        body->setOnToggleFavorite(toggle);
        cardOptions.onDragEnded = [toggle](ReorderableGridCard::DragEnd end) {
            if (end == ReorderableGridCard::DragEnd::released) toggle();
        };
    }
    auto *card = new ReorderableGridCard(id, body, cardOptions, m_host);
    card->setObjectName(m_cardPrefix + id);
    return card;
}

// Runs one pass: places the add card, claims and places a card for each page in range, then closes
// the pass.
void KnowledgeGridCards::showCells(KnowledgeGridLayout::CellRange range, const KnowledgeGridLayout &grid,
                                   double sidePadding, double scale) {
    // The add card is not in the pool, so it is hidden instead of let go when cell 0 is out of
    // view.
    m_add->setVisible(range.contains(0));
    if (range.contains(0)) m_add->setGeometry(grid.cellPixels(0, sidePadding, scale));
    const auto make = [this](const Shown &shown) { return this->make(shown); };
    // Starts at 1 to skip the add card and stops at the last page even if the range reaches
    // further. With 5 pages and a range of 0 to 9 it visits cells 1 to 5, which are items 0 to 4.
    for (int cell = std::max(1, range.first); cell < std::min<qsizetype>(range.last, m_items.size() + 1);
         ++cell) {
        const KnowledgeItem &item = m_items[cell - 1];
        const std::optional<Tag> tag = m_actions->compact ? std::nullopt : cardTag(item, m_tags);
        ReorderableGridCard *card = m_pool.claim(item.id(), Shown{item, tag}, make);
        card->setGeometry(grid.cellPixels(cell, sidePadding, scale));
        card->show();
    }
    // Must follow the last claim: cards not claimed in this pass are the ones let go.
    m_pool.finishPass();
}
