#include "features/knowledge_base/presentation/widgets/knowledge_card.h"

#include "features/knowledge_base/presentation/widgets/knowledge_preview_cache.h"
#include "shared/utils/icon_names.h"
#include "shared/widgets/content_preview_card.h"
#include "shared/widgets/controls/tag_chip.h"

KnowledgeCard::KnowledgeCard(KnowledgeItem item, std::optional<Tag> tag, std::function<void()> onTap,
                             QWidget *parent)
    : KitWidget(parent), m_item(std::move(item)), m_tag(std::move(tag)), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("knowledgeCard_") + m_item.id());
    KnowledgePreviewCache &cache = KnowledgePreviewCache::instance();
    build(cache.preview(m_item).value_or(QString()));
    if (!cache.isReady(m_item)) {
        connect(&cache, &KnowledgePreviewCache::previewReady, this, [this](const QString &id) {
            if (id != m_item.id()) return;
            KnowledgePreviewCache &cache = KnowledgePreviewCache::instance();
            if (!cache.isReady(m_item)) return;
            disconnect(&cache, &KnowledgePreviewCache::previewReady, this, nullptr);
            build(cache.preview(m_item).value_or(QString()));
        });
    }
}

QString KnowledgeCard::preview() const {
    return m_card ? m_card->content().preview : QString();
}

void KnowledgeCard::build(const QString &preview) {
    if (m_card && m_card->content().preview == preview) return;
    delete m_card;
    QWidget *chip = m_tag ? new TagChip(*m_tag) : nullptr;
    m_card = new ContentPreviewCard(
        ContentPreviewCard::Content{
            .title = m_item.title(),
            .icon = IconNames::iconFromName(m_item.iconName()).value_or(AppIcons::kSchool),
            .preview = preview,
            .titleOnly = false,
            .onTap =
                [this] {
                    if (m_onTap) m_onTap();
                },
        },
        chip, this);
    m_card->setGeometry(rect());
    m_card->show();
}

void KnowledgeCard::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    if (m_card) m_card->setGeometry(rect());
}
