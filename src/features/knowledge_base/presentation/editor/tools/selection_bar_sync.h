#pragma once

#include "features/knowledge_base/presentation/editor/tools/selection_bar.h"

#include <QObject>
#include <QPointer>

class KnowledgeBlockEditorView;

// Keeps the selection bar on the editor's window exactly while the window is narrower than
// 800 px and blocks are selected; widening removes it and keeps the selection.
class SelectionBarSync final : public QObject {
    Q_OBJECT
public:
    explicit SelectionBarSync(KnowledgeBlockEditorView &view);
    ~SelectionBarSync() override;

    SelectionBar *bar() const { return m_bar; }
    void sync();

private:
    void removeBar();

    KnowledgeBlockEditorView &m_view;
    QPointer<SelectionBar> m_bar;
};
