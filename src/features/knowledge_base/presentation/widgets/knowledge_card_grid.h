#pragma once

#include "features/knowledge_base/presentation/widgets/knowledge_grid_cards.h"

#include <QScrollArea>

// The scrolling card grid of the knowledge base page: the header on top, then the add card and
// one card per page. Only the cards the viewport shows exist as widgets, so a grid of thousands
// of pages costs what a screenful costs; a card that is being dragged stays while it is held.
class KnowledgeCardGrid final : public QScrollArea {
    Q_OBJECT
public:
    // Compact windows also scroll with a bounce.
    using Options = KnowledgeGridActions;

    // The grid takes `header`.
    KnowledgeCardGrid(Options options, QWidget *header, QWidget *parent = nullptr);
    ~KnowledgeCardGrid() override;

    void setItems(QList<KnowledgeItem> items, QList<Tag> tags);
    const QList<KnowledgeItem> &items() const { return m_cards.items(); }

    QWidget *header() const { return m_header; }
    AddContentCard *addCard() const { return m_cards.addCard(); }
    // The live card of a page, when it is on screen (or held).
    ReorderableGridCard *cardFor(const QString &id) const { return m_cards.card(id); }
    int liveCardCount() const { return m_cards.liveCount(); }
    // Cell rectangle in the scrolled content's pixels.
    QRect cellRect(int cell) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double scale() const;
    double sidePadding() const;
    KnowledgeGridLayout layout() const;
    int headerHeight() const;
    void refresh();

    Options m_options;
    QWidget *m_content;
    QWidget *m_header;
    KnowledgeGridCards m_cards;
    bool m_refreshing = false;
};
