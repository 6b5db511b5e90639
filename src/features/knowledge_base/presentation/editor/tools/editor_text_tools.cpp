/*
 * Runs the two floating helpers of the live text: the slash command menu and the formatting
 * toolbar. The view reports text changes and keys through two hooks; changed() feeds the line to
 * the slash state and then brings both widgets in line with it, while key() handles formatting
 * shortcuts before menu keys. The slash state decides what is open and highlighted, and the menu
 * widget only mirrors it. Widgets are made when first needed and dropped on closing. Actions ask
 * the view for its live text at the moment they run, since it may have changed or gone.
 */
#include "features/knowledge_base/presentation/editor/tools/editor_text_tools.h"

#include "features/knowledge_base/presentation/editor/block_text_editing_controller.h"
#include "features/knowledge_base/presentation/editor/dialogs/link_dialog.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/editor/tools/formatting_toolbar.h"
#include "features/knowledge_base/presentation/editor/tools/slash_command_menu.h"
#include "shared/widgets/overlays/overlay_host.h"

#include <QKeyEvent>

#include <algorithm>

EditorTextTools::EditorTextTools(KnowledgeBlockEditorView &view) : QObject(&view), m_view(view) {
    m_view.setLiveTextKeyHook(
        [this](QKeyEvent *event, const LiveTextInfo &live) { return key(event, live); });
    m_view.setLiveTextChangeHook([this](const std::optional<LiveTextInfo> &live) { changed(live); });
    m_view.installEventFilter(this);
}

// Both widgets are made without this object as their parent, so they are taken down by hand.
EditorTextTools::~EditorTextTools() {
    closeMenu();
    closeToolbar();
}

bool EditorTextTools::russian() const {
    return m_view.l10n()->localeName() == QLatin1String("ru");
}

bool EditorTextTools::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::LocaleChange && watched == &m_view) retranslate();
    return false;
}

void EditorTextTools::retranslate() {
    // The language is set before the commands are read, since the query is matched in it.
    m_slash.setRussian(russian());
    if (!m_menu || !m_slash.isOpen()) return;
    // The query may match other commands in the new language; the highlight stays where it was
    // as far as the list still reaches.
    const QList<SlashCommand> commands = m_slash.commands();
    // Index 5 in a list that shrank to 3 commands becomes 2. The inner max keeps the upper bound
    // at 0 for an empty list, as clamp needs bounds in order.
    const int index = std::clamp(m_slash.index(), 0, std::max(0, int(commands.size()) - 1));
    m_slash.setIndex(index);
    m_menu->setCommands(commands, m_slash.hasQuery(), russian());
    m_menu->setSelectedIndex(index);
}

// Takes the text's top left corner from the view's coordinates to the host's, by way of global
// ones, because the widgets are placed in the host.
QPointF EditorTextTools::anchorOf(const LiveTextInfo &live) const {
    OverlayHost *host = OverlayHost::of(&m_view);
    if (!host) return {};
    return host->mapFromGlobal(m_view.mapToGlobal(live.textRect.topLeft()));
}

void EditorTextTools::changed(const std::optional<LiveTextInfo> &live) {
    if (!live || !live->controller || live->isToggleTitle) {
        m_slash.close();
        closeMenu();
        closeToolbar();
        return;
    }
    if (!m_view.hasFocus()) {
        // The keyboard went elsewhere (a code block's field, say): nothing floats over the text
        // it left, and what floated comes back with it.
        m_slash.dismiss();
        closeMenu();
        closeToolbar();
        return;
    }
    const auto &document = m_view.state().document();
    // "Page title" is offered where the title could come back: a hidden title, a top-level line.
    m_slash.setShowPageTitle(document && !document->showTitle() && live->isTopLevel);
    m_slash.setRussian(russian());
    switch (m_slash.textChanged(live->controller->logicalText())) {
    case SlashMenuState::Change::opened:
        syncMenu(*live, true);
        break;
    case SlashMenuState::Change::closed:
        closeMenu();
        break;
    case SlashMenuState::Change::none:
        // Nothing opened or closed, so an existing menu keeps its rows and is only moved along
        // with the text.
        if (m_menu) syncMenu(*live, false);
        break;
    }
    syncToolbar(*live);
}

void EditorTextTools::syncMenu(const LiveTextInfo &live, bool rebuild) {
    if (!m_slash.isOpen()) return closeMenu();
    OverlayHost *host = OverlayHost::of(&m_view);
    if (!host) return;
    if (!m_menu) {
        m_menu = new SlashCommandMenu;
        connect(m_menu, &SlashCommandMenu::commandChosen, this, [this](int index) {
            // The list is read again when a row is chosen, and the index is checked against it, as
            // it may be shorter than the one shown.
            const auto commands = m_slash.commands();
            if (index >= 0 && index < commands.size()) run(commands[index]);
        });
        host->insert(m_menu);
        // A menu just made has no rows yet, so it is filled even when the caller asked only for a
        // move.
        rebuild = true;
    }
    if (rebuild) m_menu->setCommands(m_slash.commands(), m_slash.hasQuery(), russian());
    m_menu->setAnchor(anchorOf(live));
}

void EditorTextTools::closeMenu() {
    if (!m_menu) return;
    if (auto *host = qobject_cast<OverlayHost *>(m_menu->parentWidget())) {
        host->remove(m_menu);
    } else {
        delete m_menu;
    }
    m_menu = nullptr;
}

void EditorTextTools::syncToolbar(const LiveTextInfo &live) {
    // The toolbar lives only as long as there is a selection; without one it is closed here, and
    // the next selection makes a new one.
    const auto range = FormattingMarks::logicalSelection(*live.controller);
    if (!range) return closeToolbar();
    OverlayHost *host = OverlayHost::of(&m_view);
    if (!host) return;
    if (!m_toolbar) {
        m_toolbar = new FormattingToolbar;
        connect(m_toolbar, &FormattingToolbar::markToggled, this, &EditorTextTools::toggleMark);
        connect(m_toolbar, &FormattingToolbar::linkRequested, this, &EditorTextTools::editLink);
        host->insert(m_toolbar);
    }
    const TextMarks &marks = live.controller->marks();
    m_toolbar->setMarks(FormattingMarks::activeMarks(marks, *range),
                        FormattingMarks::linkActive(marks, *range));
    m_toolbar->setAnchor(anchorOf(live));
}

void EditorTextTools::closeToolbar() {
    if (!m_toolbar) return;
    if (auto *host = qobject_cast<OverlayHost *>(m_toolbar->parentWidget())) {
        host->remove(m_toolbar);
    } else {
        delete m_toolbar;
    }
    m_toolbar = nullptr;
}

void EditorTextTools::toggleMark(TextMarkType type) {
    const auto live = m_view.liveText();
    if (live && live->controller) FormattingMarks::toggle(*live->controller, type);
}

void EditorTextTools::editLink() {
    const auto live = m_view.liveText();
    if (!live || !live->controller) return;
    const auto range = FormattingMarks::logicalSelection(*live->controller);
    if (!range) return;
    // The dialog answers later, so the block's id and the range are copied, and the view is held
    // by a QPointer that turns null if it is destroyed meanwhile. The marks are not copied: the
    // answer is applied to those the controller has by then.
    const QString blockId = live->blockId;
    const QString initial = FormattingMarks::initialLinkAddress(live->controller->marks(), *range);
    QPointer<KnowledgeBlockEditorView> view(&m_view);
    LinkDialog::show(&m_view, initial, [view, blockId, range](std::optional<QString> answer) {
        // No answer leaves the marks as they were.
        if (!answer || !view) return;
        // Applied to the selection taken when the dialog opened, only while its block is live.
        const auto now = view->liveText();
        if (!now || !now->controller || now->blockId != blockId) return;
        now->controller->setMarks(
            FormattingMarks::applyLinkAnswer(now->controller->marks(), *range, *answer));
    });
}

bool EditorTextTools::key(QKeyEvent *event, const LiveTextInfo &live) {
    // Other event types pass through untouched. For key presses, true means the key was taken here
    // and false leaves it to the view.
    if (event->type() != QEvent::KeyPress) return false;
    // The toolbar's buttons by keys, wherever the toolbar can show; without a selection they
    // do nothing, as the buttons would.
    if (const auto mark = FormattingToolbar::markForKeys(*event); mark && !live.isToggleTitle) {
        if (*mark == TextMarkType::link) {
            editLink();
        } else {
            toggleMark(*mark);
        }
        return true;
    }
    if (!m_slash.isOpen()) return false;
    switch (m_slash.key(event->key())) {
    case SlashMenuState::KeyResult::passed:
        return false;
    case SlashMenuState::KeyResult::consumed:
        // A taken key may have moved the highlight or closed the list; the state tells which, and
        // the widget follows.
        if (m_slash.isOpen()) {
            if (m_menu) m_menu->setSelectedIndex(m_slash.index());
        } else {
            closeMenu();
        }
        return true;
    case SlashMenuState::KeyResult::run:
        // The key counts as taken even when no command is highlighted, so it does not reach the
        // text.
        if (const auto command = m_slash.chosen()) run(*command);
        return true;
    }
    return false;
}

// Carries out a command picked by key or click. Both callers hold their own copy of it, so closing
// the slash state first does not pull it from under this method.
void EditorTextTools::run(const SlashCommand &command) {
    const auto live = m_view.liveText();
    // Closed before the text is emptied, so that edit finds no open menu to update.
    m_slash.close();
    closeMenu();
    if (!live || !live->controller) return;
    // The text goes first, as an edit of its own, so the type change or insertion starts from
    // an empty line.
    live->controller->replace(0, int(live->controller->logicalText().size()), QString());
    auto &state = m_view.state();
    // For the page title the line is only emptied and keeps its type; the other two kinds change
    // the block or add one.
    if (command.isPageTitle) {
        state.setShowTitle(true);
    } else if (command.textType) {
        state.changeCurrentBlockType(*command.textType);
    } else if (command.insertType) {
        // Whether the line is top-level, and its path, were taken before the edit. A nested line
        // passes its path, so the new block goes into its container instead of the page's top
        // level.
        if (live->isTopLevel) {
            state.insertBlockAtEnd(*command.insertType);
        } else {
            state.insertContainerChild(live->path, *command.insertType);
        }
    }
    // A new block's own text (a code block's, a callout's) may hold the keyboard now.
    if (!m_view.isAncestorOf(m_view.window()->focusWidget())) m_view.setFocus(Qt::OtherFocusReason);
}
