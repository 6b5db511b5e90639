/*
 * Creates, updates and removes the selection bar from the view's current state. Selection changes
 * and window geometry changes both lead to `sync`, which works everything out afresh and so can be
 * called at any time. The bar's buttons act on the view's state.
 */
#include "features/knowledge_base/presentation/editor/tools/selection_bar_sync.h"

#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/editor/tools/narrow_block_selection.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/window_geometry_watch.h"

#include <QClipboard>
#include <QGuiApplication>

SelectionBarSync::SelectionBarSync(KnowledgeBlockEditorView &view) : QObject(&view), m_view(view) {
    connect(&m_view.state(), &KnowledgeBlockEditorState::selectionChanged, this, &SelectionBarSync::sync);
    // The window's width decides, so its resizes count as much as the view's own.
    connect(new WindowGeometryWatch(m_view), &WindowGeometryWatch::changed, this, &SelectionBarSync::sync);
}

SelectionBarSync::~SelectionBarSync() {
    // The bar's parent is the host and not this object, so it would otherwise outlive its owner
    // here.
    removeBar();
}

void SelectionBarSync::sync() {
    const int count = int(m_view.state().selectedIndices().size());
    if (!NarrowBlockSelection::barShown(m_view.windowWidth(), count) || !m_view.isVisible()) {
        removeBar();
        return;
    }
    if (!m_bar) {
        OverlayHost *host = OverlayHost::of(&m_view);
        // Without a host nothing is created, and the next `sync` tries again.
        if (!host) return;
        m_bar = new SelectionBar;
        connect(m_bar, &SelectionBar::copyRequested, this, [this] {
            // The text has to be read before the selection is cleared. An empty text leaves the
            // clipboard as it was.
            const QString text = m_view.state().selectedBlocksText();
            if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
            m_view.state().clearSelection();
        });
        connect(m_bar, &SelectionBar::deleteRequested, this,
                [this] { m_view.state().deleteSelectedBlocks(); });
        connect(m_bar, &SelectionBar::clearRequested, this, [this] { m_view.state().clearSelection(); });
        host->insert(m_bar);
    }
    // Runs for an existing bar too, so the number and the place follow each change.
    m_bar->setCount(count);
    m_bar->place();
}

void SelectionBarSync::removeBar() {
    // The `QPointer` is also null when the bar was already destroyed along with its parent.
    if (!m_bar) return;
    if (auto *host = qobject_cast<OverlayHost *>(m_bar->parentWidget())) {
        host->remove(m_bar);
    } else {
        delete m_bar;
    }
    m_bar = nullptr;
}
