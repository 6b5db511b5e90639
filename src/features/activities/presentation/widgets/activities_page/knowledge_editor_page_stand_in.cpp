/*
 * Fills the widget with the background colour and centres one line on it, the localized page name
 * and the title of the item that was moved in at construction, separated by a dot.
 */
#include "features/activities/presentation/widgets/activities_page/knowledge_editor_page_stand_in.h"

#include <QPainter>

KnowledgeEditorPage::KnowledgeEditorPage(KnowledgeItem item, QWidget *parent)
    : KitWidget(parent), m_item(std::move(item)) {
    setObjectName(QStringLiteral("KnowledgeEditorPage"));
}

void KnowledgeEditorPage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), colors().background);
    painter.setPen(colors().textSecondary);
    painter.setFont(fontFor(theme().text.bodyMedium));
    painter.drawText(rect(), Qt::AlignCenter,
                     l10n()->knowledgeEditorPageName() + QStringLiteral(" · ") + m_item.title());
}
