#pragma once

#include "core/async/subscription.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <functional>
#include <optional>

class KnowledgeCardMobile;

// One favourite in the panel: the page's card, which a swipe towards the start takes out of the
// favourites. With a mouse: drag it left past 40 % of its width; with a trackpad: scroll it left
// as far; from the keyboard: Delete. A light amber ground with a star shows behind it while it
// moves. A click or Enter opens the page.
class FavoriteSwipeEntry final : public KitWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 96;
    static constexpr double kDismissFraction = 0.4;

    FavoriteSwipeEntry(KnowledgeItem item, std::function<void()> onOpen, std::function<void()> onRemove,
                       QWidget *parent = nullptr);

    const KnowledgeItem &item() const { return m_item; }
    double offset() const { return m_offset; }
    bool isRemoved() const { return m_removed; }
    // 1 while shown, falling to 0 as the entry collapses after its removal.
    double extent() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setOffset(double offset);
    // The swipe stops: past the threshold the page leaves the favourites, else it springs back.
    void settle();
    void remove();

    KnowledgeItem m_item;
    std::function<void()> m_onOpen;
    std::function<void()> m_onRemove;
    KnowledgeCardMobile *m_card;
    QWidget *m_ring = nullptr;
    double m_offset = 0;
    std::optional<QPointF> m_pressAt;
    bool m_swiping = false;
    bool m_pressed = false;
    bool m_removed = false;
    bool m_keyboardFocus = false;
    Subscription m_wheelEnd;
    AnimationController m_collapse;
};
