#pragma once

#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "shared/widgets/kit_widget.h"

#include <functional>

class FavoriteSwipeEntry;
class QScrollArea;

// The favourites panel's content: a header with the star, the title and the number of entries
// still in the panel, then the entries, or a hint when there are none (also once the last one
// was swiped out). The list is the one handed in; later changes of the pages do not reach it.
class FavoritesContent final : public KitWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(const KnowledgeItem &)> onOpen;
        std::function<void(const KnowledgeItem &)> onRemove;
    };
    // What the panel lies on: the dialog's surface or the sheet's page ground.
    enum class Ground { dialog, sheet };

    FavoritesContent(QList<KnowledgeItem> items, Callbacks callbacks, Ground ground,
                     QWidget *parent = nullptr);

    int count() const { return int(m_items.size()) - m_removed; }
    QList<FavoriteSwipeEntry *> entries() const { return m_entries; }
    QString title() const;
    // The height the content wants at its width: header, entries (or the empty hint).
    int wantedHeight() const;
    QSize sizeHint() const override;

signals:
    // The last entry went: the panel holding it asks again for the height it wants.
    void emptied();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;

private:
    void place();
    void entryRemoved(const QString &id);
    QRectF pillRect() const;

    QList<KnowledgeItem> m_items;
    Callbacks m_callbacks;
    Ground m_ground;
    QList<FavoriteSwipeEntry *> m_entries;
    int m_removed = 0;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;
};
