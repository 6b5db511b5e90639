#pragma once

#include "features/knowledge_base/presentation/widgets/shell/knowledge_shell.h"

namespace knowledge {

// The knowledge base page on medium and expanded windows: the header over the card grid (cards
// with tags; a long press released off every other card flips the favourite), or the graph
// with the header pinned over it.
class DesktopShell final : public KnowledgeShell {
    Q_OBJECT
public:
    DesktopShell(ShellCallbacks callbacks, bool isListView, QWidget *parent = nullptr);

protected:
    QWidget *makeListView() override;
    QWidget *makeGraphHeader() override;
};

} // namespace knowledge
