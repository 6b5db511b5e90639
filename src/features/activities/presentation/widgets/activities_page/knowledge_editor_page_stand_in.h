#pragma once

// A stand-in of the knowledge editor page, built elsewhere: it shows the item's title.

#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "shared/widgets/kit_widget.h"

class KnowledgeEditorPage final : public KitWidget {
    Q_OBJECT
public:
    explicit KnowledgeEditorPage(KnowledgeItem item, QWidget *parent = nullptr);
    const KnowledgeItem &item() const { return m_item; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KnowledgeItem m_item;
};
