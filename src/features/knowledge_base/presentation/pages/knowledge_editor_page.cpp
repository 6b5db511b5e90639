#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"

#include "features/knowledge_base/presentation/database/database_block_row_view.h"
#include "features/knowledge_base/presentation/database/db_overlay_dialogs.h"
#include "features/knowledge_base/presentation/database/page_properties_panel.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/desktop_page_overlay.h"

#include "app/shell/tabs/app_tab.h"
#include "app/shell/tabs/tab_title_scope.h"
#include "core/async/detached.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/canvas/knowledge_canvas_editor.h"
#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"
#include "features/knowledge_base/presentation/details/knowledge_details_navigation.h"
#include "features/knowledge_base/presentation/editor/block_row_view_factory.h"
#include "features/knowledge_base/presentation/editor/blocks/editor_block_row_views.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/editor/tools/editor_block_ribbon.h"
#include "features/knowledge_base/presentation/editor/tools/editor_text_tools.h"
#include "features/knowledge_base/presentation/editor/tools/selection_bar_sync.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_header.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/covered_bottom.h"
#include "shared/widgets/save_failure_plate.h"
#include "shared/widgets/snackbar_utils.h"
#include "shared/widgets/window_close_guard.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

constexpr double kContentWidth = 800;

} // namespace

KnowledgeEditorPage::KnowledgeEditorPage(Dependencies dependencies, std::optional<KnowledgeItem> item,
                                         QStringList initialTagIds, OnClosed onClosed,
                                         std::optional<DbPageContext> dbContext, QWidget *parent)
    : KitWidget(parent), m_deps(dependencies), m_onClosed(std::move(onClosed)),
      m_dbContext(std::move(dbContext)),
      m_cubit(new KnowledgeEditorCubit(std::move(initialTagIds), std::move(item), dependencies.knowledgeBloc,
                                       dependencies.clock, this)) {
    setObjectName(QStringLiteral("KnowledgeEditorPage"));
    m_childPages = std::make_unique<ChildPageActions>(
        m_deps.knowledgeBloc, m_deps.clock,
        [this](const KnowledgeItem &page, bool popup, std::optional<DbPageContext> context,
               ChildPageActions::Closed closed) {
            openRowPage(page, popup, std::move(context), std::move(closed));
        });
    m_editor = new KnowledgeBlockEditorView(m_deps.clock, this);
    if (m_dbContext) {
        // The row's properties stand between the title and the first block and scroll with them;
        // the editor follows the panel as it grows with new properties or hides with its row.
        m_properties = new PagePropertiesPanel(*m_dbContext, dbDialogs(), m_deps.clock, m_editor);
        m_editor->setBelowTitleWidget(m_properties);
    }
    m_editor->setBlockRowViews(blockRowViews());
    new EditorTextTools(*m_editor);
    new SelectionBarSync(*m_editor);
    new EditorBlockRibbon(*m_editor);
    m_editor->state().setCreateChildPage([this] { return createChildPage(); });
    // A row's page deleted with its row comes back when the step is undone, and goes again on redo.
    m_childPages->setOnDeleted([this](const QString &id) { m_editor->state().notePagesDeleted({id}); });
    connect(&m_editor->state(), &KnowledgeBlockEditorState::pagesRestored, this,
            [this](const QHash<QString, QString> &copies) {
                m_deps.knowledgeBloc.add(RestoreKnowledgePagesEvent{copies});
            });
    connect(&m_editor->state(), &KnowledgeBlockEditorState::pagesDeletedAgain, this,
            [this](const QStringList &pageIds) {
                for (const QString &id : pageIds)
                    m_deps.knowledgeBloc.add(DeleteKnowledgeItemEvent{id});
            });
    connect(m_editor, &KnowledgeBlockEditorView::noticeRaised, this,
            [this](const QString &message) { SnackbarUtils::showError(this, message); });
    if (m_cubit->state().isLoadingContent) {
        m_editor->openPending(m_cubit->state().title);
    } else {
        m_editor->open(m_cubit->state().content, m_cubit->state().title);
        m_contentOpened = true;
        m_openedEmpty = isUnwrittenPage();
    }
    // The editor has read the page already; a rename does not read it again.
    m_cubit->setReadDocument([editor = QPointer(m_editor)](const QString &content) {
        return editor ? editor->state().documentReadFrom(content) : DocumentPtr();
    });
    connect(m_editor, &KnowledgeBlockEditorView::documentChanged, this,
            [this](const DocumentPtr &document) { m_cubit->setDocument(document); });
    connect(m_editor, &KnowledgeBlockEditorView::titleChanged, this,
            [this](const QString &title) { m_cubit->setTitle(title); });
    connect(m_cubit, &StateHolder::stateChanged, this, &KnowledgeEditorPage::onState);
    connect(m_editor, &KnowledgeBlockEditorView::subPageActivated, this, &KnowledgeEditorPage::openSubPage);
    // Sub-page lines show their page's title as the list has it now.
    m_editor->setSubPageSource(
        [this](const QString &pageId) -> std::optional<KnowledgeBlockEditorView::SubPage> {
            const auto *loaded = std::get_if<KnowledgeLoaded>(&m_deps.knowledgeBloc.state());
            if (!loaded) return std::nullopt;
            for (const auto &item : loaded->items)
                if (item.id() == pageId)
                    return KnowledgeBlockEditorView::SubPage{item.title(), item.iconName()};
            return std::nullopt;
        });
    connect(&m_deps.knowledgeBloc, &StateHolder::stateChanged, m_editor,
            &KnowledgeBlockEditorView::refreshPageTitles);
    // A long page read in the background may turn out to be a canvas.
    connect(m_editor, &KnowledgeBlockEditorView::loaded, this, &KnowledgeEditorPage::onState);
    m_failurePlate = new SaveFailurePlate(this);
    m_failurePlate->hide();
    PageNavigator::setLeaveGuard(this, [this] { return mayLeave(); });
    WindowCloseGuard::set(this, [this] { return mayCloseWindow(); });
    buildHeader();
    onState();
}

KnowledgeEditorPage::~KnowledgeEditorPage() {
    // A page that has left gave the title up then; by now the page below may have named the tab.
    if (m_tab && !m_left) m_tab->setTitle(std::nullopt);
    // Closing performs a save still pending, so a page closed with its tab keeps its last edits.
    m_cubit->close();
}

void KnowledgeEditorPage::buildHeader() {
    delete m_header;
    if (sizeClass() == WindowSizeClass::compact) {
        m_header = new MobileKnowledgeEditorHeader(this);
    } else {
        m_header = new DesktopKnowledgeEditorHeader(this);
    }
    connect(m_header, &KnowledgeEditorHeader::backRequested, this, &KnowledgeEditorPage::close);
    connect(m_header, &KnowledgeEditorHeader::favoriteToggled, this, [this] { m_cubit->toggleFavorite(); });
    connect(m_header, &KnowledgeEditorHeader::modeToggled, this, [this] { m_cubit->toggleEditorMode(); });
    connect(m_header, &KnowledgeEditorHeader::detailsRequested, this, [this](std::optional<QPointF> anchor) {
        auto opening = openKnowledgeDetails(this, *m_cubit, anchor, {.tags = m_deps.tagsBloc});
        startDetached(std::move(opening), Logger(QStringLiteral("KnowledgeEditorPage")));
    });
    m_header->show();
    onState();
    place();
}

BlockRowViewFactory KnowledgeEditorPage::blockRowViews() {
    BlockRowViewFactory factory = BlockRowViewFactory::standard();
    EditorBlockRowViews::registerInto(factory, m_deps.fileDialogs);
    factory.add(BlockKind::database, [this] {
        return std::make_unique<DatabaseBlockRowView>(DatabaseBlockRowView::Dependencies{
            .pages = *m_childPages,
            .settings = m_deps.settings,
            .clock = m_deps.clock,
            .dialogs = dbDialogs(),
            .pageStates = m_deps.pageStates,
            .ownerPageId = [this] { return m_cubit->state().id; },
            .insertEmptyBlockAbove =
                [this](const QString &id) { m_editor->state().insertEmptyBlockAbove(id); },
            .removeEmptyBlockAbove =
                [this](const QString &id) { m_editor->state().removeEmptyBlockAbove(id); }});
    });
    return factory;
}

DbDialogFactory &KnowledgeEditorPage::dbDialogs() {
    if (m_deps.dbDialogs) return *m_deps.dbDialogs;
    if (!m_ownDialogs) m_ownDialogs = std::make_unique<DbOverlayDialogs>();
    return *m_ownDialogs;
}

void KnowledgeEditorPage::openRowPage(const KnowledgeItem &page, bool popup,
                                      std::optional<DbPageContext> context, ChildPageActions::Closed closed) {
    auto shared = std::make_shared<ChildPageActions::Closed>(std::move(closed));
    const auto answer = [shared](std::optional<KnowledgeItem> saved) {
        if (!*shared) return;
        auto once = std::exchange(*shared, {});
        once(std::move(saved));
    };
    auto *editorPage = new KnowledgeEditorPage(
        m_deps, page, {}, [answer](const KnowledgeItem &saved) { answer(saved); }, std::move(context));
    if (!popup || sizeClass() == WindowSizeClass::compact) {
        NavigatorTransitions::pushFadeScale(this, editorPage);
        return;
    }
    // A popup: the page in a panel over the dimmed window, with a navigator of its own so that its
    // back button and its pop detection work as on a full page.
    auto *navigator = new PageNavigator;
    navigator->setRoot(editorPage);
    auto *overlay = new DesktopPageOverlay(navigator, {.maxWidth = 760, .maxHeightFraction = 0.82});
    NavigatorTransitions::showFadeScaleDialog(this, overlay,
                                              [answer](std::optional<QVariant>) { answer(std::nullopt); },
                                              {.barrierOpacity = 0.45, .ownSurface = true, .panel = true});
}

std::optional<KnowledgeBlockEditorState::ChildPage> KnowledgeEditorPage::createChildPage() {
    const QString parentId = m_cubit->state().id;
    if (parentId.isEmpty()) return std::nullopt;
    // The same child page a database row gets, made the one way child pages are made.
    const KnowledgeItem child = m_childPages->createChildPage(parentId, l10n()->untitled());
    return KnowledgeBlockEditorState::ChildPage{child.id(), child.title()};
}

void KnowledgeEditorPage::popLater() {
    // Not from inside the handler that asked: popping may delete this page and its header.
    QTimer::singleShot(0, this, [this] {
        if (auto *navigator = PageNavigator::of(this)) navigator->pop();
    });
}

void KnowledgeEditorPage::onState() {
    const auto &state = m_cubit->state();
    if (state.isDeleted) {
        if (!m_wasDeleted) popLater();
        m_wasDeleted = true;
        return;
    }
    showSaveFailure();
    continueLeaving();
    continueClosingWindow();
    if (state.isLoadingContent) {
        showLoadFailure();
        if (m_header) {
            m_header->setTitle(state.title);
            m_header->setFavorite(state.isFavorite);
            m_header->setModeEnabled(false);
        }
        updateTabTitle();
        place();
        return;
    }
    if (!m_contentOpened) {
        // The content read from the store: a long page is read on a worker.
        m_contentOpened = true;
        m_editor->open(state.content, state.title);
        m_openedEmpty = isUnwrittenPage();
        // A page found never written in is to be named first.
        if (m_openedEmpty && !m_titleOffered) QTimer::singleShot(0, this, [this] { offerTitleKeyboard(); });
    }
    // A copy stored elsewhere replaced what was shown: the editor shows it whole, in the line being
    // typed in too, and the user whose saved edit it replaced is told.
    const bool tookCopy = state.copiesTakenOver != m_copiesShown;
    m_copiesShown = state.copiesTakenOver;
    if (tookCopy && state.copyReplacedOwnEdit)
        SnackbarUtils::showError(this, l10n()->knowledgeNewerCopyShown());
    // The editor's own output comes back as the same document and is not read again; the mode
    // is read from what the editor holds, so the content is parsed once. What the open canvas
    // reported is its own and stays a canvas.
    const bool canvasOwnText = m_canvas && !state.document && state.content == m_canvas->knownContent();
    if (canvasOwnText) {
        // Nothing to read: the block editor is hidden and takes the content when shown again.
    } else if (state.document) {
        m_editor->state().setIncomingDocument(state.document);
    } else {
        m_editor->state().setIncomingContent(state.content);
    }
    const bool canvas = canvasOwnText || (!m_editor->state().isUnreadable() &&
                                          m_editor->state().document()->mode() == EditorMode::canvas);
    if (m_header) {
        m_header->setTitle(state.title);
        m_header->setFavorite(state.isFavorite);
        m_header->setCanvas(canvas);
        // A long page still being read on a worker, or content that cannot be read: no mode is
        // known to switch from.
        m_header->setModeEnabled(!m_editor->state().isLoading() && !m_editor->state().isUnreadable());
    }
    m_editor->setMaxWidth(state.isFullWidth ? std::nullopt : std::optional(kContentWidth));
    if (canvas && !m_canvas) {
        m_canvas = new KnowledgeCanvasEditor(
            state.contentText(), [this](const QString &content) { m_cubit->setContent(content); }, this);
        m_canvas->show();
        m_editor->hide();
    } else if (canvas) {
        // Content changed elsewhere reaches the open canvas.
        m_canvas->setContent(state.contentText());
    } else if (!canvas && m_canvas) {
        delete m_canvas;
        m_canvas = nullptr;
        m_editor->show();
    }
    if (!canvas) {
        const bool typingTitle = m_editor->isTitleLive() && m_editor->hasFocus();
        m_editor->state().setIncomingTitle(state.title, typingTitle && !tookCopy);
    }
    updateTabTitle();
    place();
}

QString KnowledgeEditorPage::tabTitle() const {
    const QString trimmed = m_cubit->state().title.trimmed();
    return trimmed.isEmpty() ? l10n()->untitled() : trimmed;
}

void KnowledgeEditorPage::updateTabTitle() {
    // Under a page pushed over it (a row's page), the tab is that page's.
    if (m_tab && !m_left && (!m_navigator || m_wasCurrent)) m_tab->setTitle(tabTitle());
}

void KnowledgeEditorPage::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    m_editor->setBottomInset(CoveredBottom::of(m_editor));
    if (!m_tab) {
        m_tab = TabTitleScope::capture(this);
        updateTabTitle();
    }
    // A new page is opened to be written: its title takes the keyboard once the page is on screen
    // to stay. A transition may show it for a moment and hide it again, so a later show, or the
    // navigator announcing its arrival, tries anew; the editor may hold the focus by then, and only
    // a line the user made live keeps it.
    if (!m_titleOffered) QTimer::singleShot(0, this, [this] { offerTitleKeyboard(); });
    watchNavigator();
}

bool KnowledgeEditorPage::isUnwrittenPage() const {
    // As a sub-page or a row's page is made: no content and the name it was given, or none.
    const auto &state = m_cubit->state();
    const QString title = state.title.trimmed();
    return state.content.isEmpty() && (title.isEmpty() || title == l10n()->untitled());
}

bool KnowledgeEditorPage::isNewEmptyPage() const {
    // A page never written in (a sub-page just made) is opened to be named, as a new one is.
    return !m_cubit->state().item || m_openedEmpty;
}

void KnowledgeEditorPage::offerTitleKeyboard() {
    if (m_titleOffered || !isNewEmptyPage() || !isVisible() || !m_editor || !m_editor->isVisible()) return;
    m_titleOffered = true;
    if (m_editor->isTitleLive() || m_editor->state().liveBlockId()) return;
    // The name a sub-page was made with stands selected, so the words typed replace it.
    const QString title = m_editor->state().titleController()->logicalText();
    m_editor->focusTitle(!title.isEmpty() && title == l10n()->untitled());
}

void KnowledgeEditorPage::watchNavigator() {
    PageNavigator *navigator = PageNavigator::of(this);
    if (!navigator || navigator == m_navigator) return;
    if (m_navigator) disconnect(m_navigator, nullptr, this, nullptr);
    m_navigator = navigator;
    const auto isCurrent = [this] {
        QWidget *current = m_navigator->currentPage();
        return current && (current == this || current->isAncestorOf(this));
    };
    m_wasCurrent = isCurrent();
    connect(navigator, &PageNavigator::pushed, this,
            [this, isCurrent](const RouteSettings &) { m_wasCurrent = isCurrent(); });
    connect(navigator, &PageNavigator::transitionFinished, this, [this](QWidget *page, bool entering) {
        if (entering && page && (page == this || page->isAncestorOf(this))) offerTitleKeyboard();
    });
    connect(navigator, &PageNavigator::popped, this, [this, isCurrent](const RouteSettings &) {
        const bool current = isCurrent();
        if (m_wasCurrent && !current) leave();
        const bool uncovered = !m_wasCurrent && current;
        m_wasCurrent = current;
        // After the page that went has handed the tab back.
        if (uncovered) QTimer::singleShot(0, this, [this] { updateTabTitle(); });
    });
}

void KnowledgeEditorPage::leave() {
    if (m_left) return;
    m_left = true;
    // The tab falls back to its own title as the page starts to go.
    if (m_tab) m_tab->setTitle(std::nullopt);
    const auto saved = m_cubit->trySave();
    if (saved && m_onClosed) m_onClosed(*saved);
}

bool KnowledgeEditorPage::mayLeave() {
    if (m_left || !m_cubit->hasUnsavedWork()) return true;
    m_leaveWanted = true;
    m_cubit->startSave();
    // Nothing may have needed storing after all.
    QTimer::singleShot(0, this, [this] { continueLeaving(); });
    return false;
}

void KnowledgeEditorPage::continueLeaving() {
    if (!m_leaveWanted || m_cubit->state().isSaving) return;
    // A refused save keeps the page and its text; the plate says why.
    if (m_cubit->state().saveFailure) {
        m_leaveWanted = false;
        return;
    }
    if (m_cubit->hasUnsavedWork()) return;
    m_leaveWanted = false;
    auto *navigator = PageNavigator::of(this);
    if (navigator && navigator->currentPage() == this) popLater();
}

bool KnowledgeEditorPage::mayCloseWindow() {
    // Only a save the store refused holds the window; the quit stores anything else.
    if (m_left || m_wasDeleted || !m_cubit->state().saveFailure) return true;
    m_closeWindowWanted = true;
    m_cubit->startSave();
    QTimer::singleShot(0, this, [this] { continueClosingWindow(); });
    return false;
}

void KnowledgeEditorPage::continueClosingWindow() {
    if (!m_closeWindowWanted || m_cubit->state().isSaving) return;
    // Refused again: the window stays with the page, its text and the plate.
    if (m_cubit->state().saveFailure) {
        m_closeWindowWanted = false;
        return;
    }
    if (m_cubit->hasUnsavedWork()) return;
    m_closeWindowWanted = false;
    QPointer<QWidget> window = this->window();
    QTimer::singleShot(0, window, [window] { window->close(); });
}

void KnowledgeEditorPage::showSaveFailure() {
    const auto &failure = m_cubit->state().saveFailure;
    if (!failure) {
        if (!m_failurePlate->isHidden()) {
            m_failurePlate->hide();
            place();
        }
        return;
    }
    const auto texts = l10n();
    m_failurePlate->setMessage(texts->knowledgeSaveFailed(
        SaveFailurePlate::reasonOf(*failure, *texts, localizeKnowledgeError(failure->message(), *texts))));
    if (m_failurePlate->isHidden()) {
        m_failurePlate->show();
        m_failurePlate->raise();
        place();
    }
}

void KnowledgeEditorPage::showLoadFailure() {
    const auto &failure = m_cubit->state().loadFailure;
    if (!failure || m_loadFailureShown) return;
    m_loadFailureShown = true;
    SnackbarUtils::showError(this, localizeKnowledgeError(failure->message(), *l10n()));
}

void KnowledgeEditorPage::close() {
    popLater();
}

void KnowledgeEditorPage::openSubPage(const QString &blockId) {
    const auto path = BlockTree::pathOf(*m_editor->state().document(), blockId);
    if (!path) return;
    const auto *ref = BlockTree::blockAt(*m_editor->state().document(), *path)->as<PageRefBlock>();
    const auto *loaded = std::get_if<KnowledgeLoaded>(&m_deps.knowledgeBloc.state());
    if (!ref || !loaded) return;
    const auto child = std::find_if(loaded->items.cbegin(), loaded->items.cend(),
                                    [&](const KnowledgeItem &item) { return item.id() == ref->pageId(); });
    // A page that is not (or no longer) in the list is not opened.
    if (child == loaded->items.cend()) return;
    auto *navigator = PageNavigator::of(this);
    if (!navigator) return;
    QPointer<KnowledgeEditorPage> self(this);
    auto *page = new KnowledgeEditorPage(m_deps, *child, {}, [self, blockId](const KnowledgeItem &saved) {
        if (!self) return;
        auto &editor = self->m_editor->state();
        // Looked up again: the line may have moved or gone while the sub-page was open.
        const auto at = BlockTree::pathOf(*editor.document(), blockId);
        if (!at) return;
        const auto *line = BlockTree::blockAt(*editor.document(), *at)->as<PageRefBlock>();
        if (!line || (line->cachedTitle() == saved.title() && line->cachedIconName() == saved.iconName()))
            return;
        editor.install(BlockTree::replaceAt(
                           editor.document(), *at,
                           PageRefBlock::create(line->id(), line->pageId(), saved.title(), saved.iconName())),
                       false);
    });
    navigator->push(page, RouteSettings{QStringLiteral("/tab/knowledge-editor"), {}},
                    RouteTransition::fadeScale);
}

void KnowledgeEditorPage::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    const bool compact = sizeClass() == WindowSizeClass::compact;
    if (m_header && compact != (qobject_cast<MobileKnowledgeEditorHeader *>(m_header) != nullptr))
        buildHeader();
    place();
}

void KnowledgeEditorPage::environmentChanged() {
    place();
    KitWidget::environmentChanged();
}

void KnowledgeEditorPage::retranslate() {
    updateTabTitle();
    showSaveFailure();
}

void KnowledgeEditorPage::place() {
    if (!m_header) return;
    const int headerHeight = m_header->sizeHint().height();
    m_header->setGeometry(0, 0, width(), headerHeight);
    // The plate stands under the header and the page moves down by its room, so it covers
    // neither the header nor the page's title and text.
    int bodyTop = headerHeight;
    if (m_failurePlate && !m_failurePlate->isHidden()) {
        const int margin = ipx(12);
        const int plateWidth = std::min(width() - 2 * margin, ipx(560));
        const int plateHeight = m_failurePlate->heightForWidth(plateWidth);
        m_failurePlate->setGeometry((width() - plateWidth) / 2, headerHeight + margin, plateWidth,
                                    plateHeight);
        m_failurePlate->raise();
        bodyTop = m_failurePlate->geometry().bottom() + 1;
    }
    const QRect body(0, bodyTop, width(), std::max(0, height() - bodyTop));
    m_editor->setGeometry(body);
    if (m_canvas) m_canvas->setGeometry(body);
    m_editor->setBottomInset(CoveredBottom::of(m_editor));
}

void KnowledgeEditorPage::paintEvent(QPaintEvent *event) {
    // The band between the header and the page, where the refused save's plate stands.
    QPainter painter(this);
    painter.fillRect(event->rect(), colors().background);
}

void KnowledgeEditorPage::mouseReleaseEvent(QMouseEvent *event) {
    // A release on the page around the blocks puts the caret on the nearest line.
    if (!m_canvas && event->button() == Qt::LeftButton)
        m_editor->selectNearestBlock(m_editor->mapFrom(this, event->position().toPoint()));
    KitWidget::mouseReleaseEvent(event);
}
