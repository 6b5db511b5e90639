#pragma once

#include "features/knowledge_base/presentation/widgets/shell/knowledge_shell.h"

namespace knowledge {

// The knowledge base page on compact windows: the header over a bouncing card grid, or over an
// empty state without pages; or the graph with the header pinned over it.
class MobileShell final : public KnowledgeShell {
    Q_OBJECT
public:
    MobileShell(ShellCallbacks callbacks, bool isListView, QWidget *parent = nullptr);

    bool showsEmptyState() const { return m_showsEmpty; }

protected:
    QWidget *makeListView() override;
    QWidget *makeGraphHeader() override;
    bool listViewOutdated() const override;
    void retranslate() override;

private:
    QWidget *makeHeader(bool isListView);

    bool m_showsEmpty = false;
};

} // namespace knowledge
