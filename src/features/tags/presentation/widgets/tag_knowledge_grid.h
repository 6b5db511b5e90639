#pragma once

#include "features/knowledge_base/presentation/widgets/knowledge_grid_cards.h"
#include "shared/widgets/kit_widget.h"

#include <QPointer>

class QAbstractScrollArea;

// The pages of a tag's page as a grid that does not scroll by itself (the page does): the add
// card first, then a card per page; a held card dragged onto another reorders. On wider windows
// cards carry their first tag's chip, and a hold that ends without a drop on another card marks
// the page a favourite; a reorder never does. Only the cards inside the enclosing scroll area's
// view exist as widgets.
class TagKnowledgeGrid final : public KitWidget {
    Q_OBJECT
public:
    using Options = KnowledgeGridActions;

    explicit TagKnowledgeGrid(Options options, QWidget *parent = nullptr);

    void setItems(QList<KnowledgeItem> items, QList<Tag> tags);
    const QList<KnowledgeItem> &items() const { return m_cards.items(); }
    AddContentCard *addCard() const { return m_cards.addCard(); }
    // The live card of a page, when it is in view (or held).
    ReorderableGridCard *cardFor(const QString &id) const { return m_cards.card(id); }
    int liveCardCount() const { return m_cards.liveCount(); }
    QRect cellRect(int cell) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void environmentChanged() override;

private:
    KnowledgeGridLayout layoutFor(int width) const;
    void followScrollArea();
    // The part of the grid the enclosing scroll area shows, in the grid's pixels.
    QRect visiblePart() const;
    void refresh();
    double sidePadding() const { return m_options.compact ? 20 : 45; }

    Options m_options;
    KnowledgeGridCards m_cards;
    QPointer<QAbstractScrollArea> m_scrollArea;
    // Its viewport, kept as a plain widget: it outlives the area's own part of its destruction.
    QPointer<QWidget> m_viewport;
    bool m_refreshing = false;
};
