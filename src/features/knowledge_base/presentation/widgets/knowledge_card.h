#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "shared/widgets/content_preview_card.h"
#include "shared/widgets/kit_widget.h"

#include <QPointer>

#include <functional>
#include <optional>

// A page as a preview card: its title, its icon (the school icon when it names none) and the
// preview of its content, as the list read it.
class KnowledgeCard : public KitWidget {
    Q_OBJECT
public:
    const KnowledgeItem &item() const { return m_item; }
    const std::optional<Tag> &tag() const { return m_tag; }
    ContentPreviewCard *card() const { return m_card; }
    QString preview() const;
    // The keyboard's long press: F on the focused card.
    void setOnToggleFavorite(std::function<void()> onToggleFavorite) {
        m_onToggleFavorite = std::move(onToggleFavorite);
    }

protected:
    KnowledgeCard(KnowledgeItem item, std::optional<Tag> tag, std::function<void()> onTap, QWidget *parent);
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The copies heard from the card end here.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // ...but the wheel goes on to what holds the card.
    void wheelEvent(QWheelEvent *event) override;

private:
    void build(const QString &preview);

    KnowledgeItem m_item;
    std::optional<Tag> m_tag;
    std::function<void()> m_onTap;
    std::function<void()> m_onToggleFavorite;
    QPointer<ContentPreviewCard> m_card;
};

// The card of the desktop grid, with the page's tag under its title.
class KnowledgeCardDesktop final : public KnowledgeCard {
    Q_OBJECT
public:
    KnowledgeCardDesktop(KnowledgeItem item, std::optional<Tag> tag, std::function<void()> onTap,
                         QWidget *parent = nullptr)
        : KnowledgeCard(std::move(item), std::move(tag), std::move(onTap), parent) {}
};

// The card of compact windows and of the favourites.
class KnowledgeCardMobile final : public KnowledgeCard {
    Q_OBJECT
public:
    KnowledgeCardMobile(KnowledgeItem item, std::function<void()> onTap, QWidget *parent = nullptr)
        : KnowledgeCard(std::move(item), std::nullopt, std::move(onTap), parent) {}
};
