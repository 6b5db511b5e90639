#pragma once

#include "shared/widgets/reorderable_grid_card.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// The card widgets of a grid that builds them only for the cells on screen. A pass claims the
// cards of the cells in view: a card whose shown value is unchanged is reused, another is built
// anew; at the end of the pass every card left unclaimed goes, except one being dragged, which
// stays while it is held.
template <typename Value>
class LiveCardPool {
public:
    using Make = std::function<ReorderableGridCard *(const Value &)>;

    ReorderableGridCard *claim(const QString &id, const Value &value, const Make &make) {
        Live live = m_cards.take(id);
        const bool same = live.card && live.value == value;
        if (!same && !(live.card && live.card->isDragging())) {
            drop(live.card);
            live = Live{make(value), value};
        }
        m_claimed.insert(id, live);
        return live.card;
    }

    void finishPass() {
        for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
            if (it->card && it->card->isDragging())
                m_claimed.insert(it.key(), *it);
            else
                drop(it->card);
        }
        m_cards = std::move(m_claimed);
        m_claimed.clear();
    }

    // The next pass rebuilds every card not being held, as when the look changes.
    void forgetValues() {
        for (Live &live : m_cards)
            if (!(live.card && live.card->isDragging())) live.value.reset();
    }

    ReorderableGridCard *card(const QString &id) const { return m_cards.value(id).card; }

    int liveCount() const {
        int count = 0;
        for (const Live &live : m_cards)
            count += live.card ? 1 : 0;
        return count;
    }

private:
    struct Live {
        QPointer<ReorderableGridCard> card;
        std::optional<Value> value;
    };

    static void drop(ReorderableGridCard *card) {
        if (!card) return;
        // Later, not now: the card may be the one whose drop is being reported.
        card->hide();
        card->deleteLater();
    }

    QHash<QString, Live> m_cards;
    QHash<QString, Live> m_claimed;
};
