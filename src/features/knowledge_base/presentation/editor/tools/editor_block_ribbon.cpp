/*
 * Decides when the command strip exists, when it shows and where it sits. Signals of focus,
 * selection, activation, document, window geometry, keyboard inset and language all end in sync(),
 * which works the answer out from the present state, so repeated calls settle on the same result.
 * Only the last inset and whether the keyboard is closing are carried between calls. The strip's
 * choices go straight to the editor's state.
 */
#include "features/knowledge_base/presentation/editor/tools/editor_block_ribbon.h"

#include "features/knowledge_base/presentation/editor/editor_block_views.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/window_geometry_watch.h"

#include <QApplication>

EditorBlockRibbon::EditorBlockRibbon(KnowledgeBlockEditorView &view,
                                     std::unique_ptr<KeyboardInsetSource> source)
    : QObject(&view), m_view(view),
      m_source(source ? std::move(source) : std::make_unique<InputMethodKeyboardInset>()) {
    // Read at the start so that the first insetChanged() has a real value to compare with, not
    // zero.
    m_inset = m_source->inset();
    connect(m_source.get(), &KeyboardInsetSource::insetChanged, this, &EditorBlockRibbon::insetChanged);
    connect(qApp, &QApplication::focusChanged, this, &EditorBlockRibbon::sync);
    auto &state = m_view.state();
    connect(&state, &KnowledgeBlockEditorState::selectionChanged, this, &EditorBlockRibbon::sync);
    connect(&state, &KnowledgeBlockEditorState::activationChanged, this, &EditorBlockRibbon::sync);
    connect(&state, &KnowledgeBlockEditorState::documentChanged, this, &EditorBlockRibbon::sync);
    // The window's width decides, and the strip keeps to its bottom edge.
    connect(new WindowGeometryWatch(m_view), &WindowGeometryWatch::changed, this, &EditorBlockRibbon::sync);
    m_view.installEventFilter(this);
}

bool EditorBlockRibbon::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::LocaleChange && watched == &m_view) sync();
    return false;
}

EditorBlockRibbon::~EditorBlockRibbon() {
    // The strip is made without this object as its parent, so it has to be taken down here.
    removeRibbon();
}

void EditorBlockRibbon::insetChanged() {
    const double inset = m_source->inset();
    // A keyboard on its way down hides the strip at once rather than riding it down.
    m_closing = m_inset > inset;
    // Stored only after the comparison above, which needs the old value. A change from 300 to 200
    // sets the closing flag; a following 200 or 250 clears it.
    m_inset = inset;
    sync();
}

bool EditorBlockRibbon::focusInBlocks() const {
    const QWidget *focus = QApplication::focusWidget();
    if (!focus) return false;
    // When the view itself has focus, only a live block text counts, not the title. Otherwise the
    // loop climbs from the focused widget towards the view, since the focus may lie deep inside a
    // block's field.
    if (focus == &m_view) return !m_view.isTitleLive() && m_view.liveText().has_value();
    // A block's own field: a table cell, a callout, code.
    for (const QWidget *widget = focus; widget && widget != &m_view; widget = widget->parentWidget()) {
        if (m_view.blockViews().holds(widget)) return true;
    }
    return false;
}

bool EditorBlockRibbon::isShown() const {
    return m_ribbon && !m_ribbon->isHidden();
}

void EditorBlockRibbon::sync() {
    // A wide or hidden view drops the strip altogether; in a narrow one it is kept and merely
    // hidden between uses.
    if (!m_view.isNarrow() || !m_view.isVisible()) {
        removeRibbon();
        return;
    }
    if (!m_ribbon) {
        OverlayHost *host = OverlayHost::of(&m_view);
        // Without a host nothing is made, and the next sync() tries again.
        if (!host) return;
        m_ribbon = new SlashCommandRibbon;
        m_ribbon->hide();
        auto &state = m_view.state();
        // The state is the connection's context object, so the reference captured by the lambda is
        // not used after the state is gone.
        connect(m_ribbon, &SlashCommandRibbon::textTypeChosen, &state,
                [&state](TextBlockType type) { state.changeCurrentBlockType(type); });
        connect(m_ribbon, &SlashCommandRibbon::insertTypeChosen, &state,
                [&state](InsertBlockType type) { state.insertBlockAtEnd(type); });
        connect(m_ribbon, &SlashCommandRibbon::pageTitleChosen, &state,
                [&state] { state.setShowTitle(true); });
        host->insert(m_ribbon);
    }
    const bool shown = slashRibbonVisible({.narrowWindow = true,
                                           .keyboardInset = m_inset,
                                           .keyboardClosing = m_closing,
                                           // Asked only when it could matter: it runs on every keystroke.
                                           .focusInBlocks = m_inset > 0 && !m_closing && focusInBlocks(),
                                           .blocksSelected = !m_view.state().selectedIndices().empty()});
    if (shown) {
        const auto &document = m_view.state().document();
        m_ribbon->setCatalogue(document && !document->showTitle(),
                               m_view.l10n()->localeName() == QLatin1String("ru"));
        // The keyboard covers the window's bottom; the strip sits on it.
        const auto *host = m_ribbon->parentWidget();
        const QWidget *window = m_view.window();
        // The bottom goes through global coordinates because the host need not start at the
        // window's origin. With the window's bottom at 800 in the host and an inset of 300, the
        // strip's bottom is at 500.
        const double windowBottom =
            host->mapFromGlobal(window->mapToGlobal(QPointF(0, window->height()))).y();
        m_ribbon->setBottom(windowBottom - m_inset);
    }
    // isHidden() tells the strip's own flag; isVisible() would also be false under a hidden parent
    // and make the comparison wrong.
    if (shown != !m_ribbon->isHidden()) m_ribbon->setVisible(shown);
}

void EditorBlockRibbon::removeRibbon() {
    if (!m_ribbon) return;
    // A strip sitting in a host leaves through it; one with another parent or none is deleted
    // directly. If it was destroyed elsewhere, the QPointer is already null and the method has
    // returned.
    if (auto *host = qobject_cast<OverlayHost *>(m_ribbon->parentWidget())) {
        host->remove(m_ribbon);
    } else {
        delete m_ribbon;
    }
    m_ribbon = nullptr;
}
