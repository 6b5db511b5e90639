/*
 * Supplies the desktop variants of the two pieces KnowledgeShell asks for when it builds a view: a
 * card grid with its header, and the header for the graph. Switching views, feeding data and the
 * scale-in stay in the base class. Both headers get the same callbacks and padding and differ in
 * isListView.
 */
#include "features/knowledge_base/presentation/widgets/shell/desktop_shell.h"

#include "features/knowledge_base/presentation/widgets/desktop_knowledge_header.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card_grid.h"

namespace knowledge {

DesktopShell::DesktopShell(ShellCallbacks callbacks, bool isListView, QWidget *parent)
    : KnowledgeShell(false, std::move(callbacks), isListView, parent) {
    setObjectName(QStringLiteral("KnowledgeDesktopShell"));
}

QWidget *DesktopShell::makeListView() {
    return makeGrid(new DesktopKnowledgeHeader(DesktopKnowledgeHeader::Options{
        .onToggleView = callbacks().onToggleView,
        .onShowFavorites = callbacks().onShowFavorites,
        .topPadding = 40,
        .isListView = true,
    }));
}

// Returned without a parent; makeGraphView puts it into the widget that also holds the graph.
QWidget *DesktopShell::makeGraphHeader() {
    return new DesktopKnowledgeHeader(DesktopKnowledgeHeader::Options{
        .onToggleView = callbacks().onToggleView,
        .onShowFavorites = callbacks().onShowFavorites,
        .topPadding = 40,
        .isListView = false,
    });
}

} // namespace knowledge
