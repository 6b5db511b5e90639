#pragma once

#include "core/usecases/usecase.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "features/knowledge_base/domain/repositories/knowledge_repository.h"
#include "features/knowledge_base/presentation/database/child_page_actions.h"
#include "features/knowledge_base/presentation/database/db_page_context.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_state.h"
#include "shared/widgets/kit_widget.h"

#include <QPointer>

#include <functional>
#include <optional>

class BlockRowViewFactory;
class Clock;
class FileDialogs;
class DbDialogFactory;
class DbOverlayDialogs;
class PagePropertiesPanel;
class SettingsBloc;
class KnowledgeBloc;
class KnowledgeBlockEditorView;
class KnowledgeCanvasEditor;
class KnowledgeEditorCubit;
class KnowledgeEditorHeader;
class PageNavigator;
class SaveFailurePlate;
class TabHandles;
class TagsBloc;

// The screen of one knowledge page: its header and the block editor, or the canvas for a page in
// canvas mode. It owns the page's state holder, names the desktop tab it sits in after the title,
// and stores the page when it is left: by a pop, with its tab, or with the window. A pop waits for
// what is unsaved to be stored; a page whose save the store refuses says why on a plate and
// stays open with its text.
class KnowledgeEditorPage final : public KitWidget {
    Q_OBJECT
public:
    struct Dependencies {
        KnowledgeBloc &knowledgeBloc;
        Clock &clock;
        // Picks pictures for image blocks; none leaves their placeholder inert.
        FileDialogs *fileDialogs = nullptr;
        // The tags the details offer; none offers no tags.
        const TagsBloc *tagsBloc = nullptr;
        // What database blocks use besides: the settings (the timeline's hour labels), the
        // store's page states (their first reconciliation) and their dialogs (the page's own
        // overlay dialogs when none).
        SettingsBloc *settings = nullptr;
        std::function<ResultTask<QHash<QString, PageStoreState>>(QStringList pageIds)> pageStates = {};
        DbDialogFactory *dbDialogs = nullptr;
    };
    using OnClosed = std::function<void(const KnowledgeItem &saved)>;

    // No item opens a new page with `initialTagIds`. A database row's page gets the row's context
    // and shows its properties between the title and the first block.
    KnowledgeEditorPage(Dependencies dependencies, std::optional<KnowledgeItem> item = std::nullopt,
                        QStringList initialTagIds = {}, OnClosed onClosed = {},
                        std::optional<DbPageContext> dbContext = std::nullopt, QWidget *parent = nullptr);
    ~KnowledgeEditorPage() override;

    KnowledgeEditorCubit &cubit() const { return *m_cubit; }
    KnowledgeBlockEditorView *editor() const { return m_editor; }
    KnowledgeEditorHeader *header() const { return m_header; }
    bool isCanvasShown() const { return m_canvas != nullptr; }
    KnowledgeCanvasEditor *canvas() const { return m_canvas; }
    PagePropertiesPanel *propertiesPanel() const { return m_properties; }
    // Shown while the last save was refused.
    SaveFailurePlate *saveFailurePlate() const { return m_failurePlate; }
    // How the page's database blocks find, make and open their row pages.
    ChildPageActions &childPages() const { return *m_childPages; }
    // The tab's title for the current state: the trimmed title, else "Untitled".
    QString tabTitle() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;

private:
    void onState();
    void buildHeader();
    void place();
    void close();
    // The page was popped: save, then hand the stored page on.
    void leave();
    // Asked by the navigator before a pop: an unsaved change is stored first, and the page
    // pops itself once it is.
    bool mayLeave();
    void continueLeaving();
    // Asked before the window closes: a save the store refused is tried again and holds the
    // window, which closes once the page is stored.
    bool mayCloseWindow();
    void continueClosingWindow();
    void showSaveFailure();
    // Once: the page stays without its text, so nothing empty is ever saved over it.
    void showLoadFailure();
    void updateTabTitle();
    void watchNavigator();
    // A new page's title takes the keyboard once the page has arrived on screen.
    void offerTitleKeyboard();
    bool isNewEmptyPage() const;
    bool isUnwrittenPage() const;
    void popLater();
    // Opens the page a sub-page line points to, when the loaded list has it, and refreshes the
    // line's cached title and icon from the page as it was left.
    void openSubPage(const QString &blockId);
    // The views of the editor's non-text blocks, with what they need from this page.
    BlockRowViewFactory blockRowViews();
    // The page a "Sub-page" command makes: "Untitled", under this page, stored at once.
    std::optional<KnowledgeBlockEditorState::ChildPage> createChildPage();
    DbDialogFactory &dbDialogs();
    // A database row's page: pushed as a full page, or in a dialog on wide windows when asked.
    void openRowPage(const KnowledgeItem &page, bool popup, std::optional<DbPageContext> context,
                     ChildPageActions::Closed closed);

    Dependencies m_deps;
    OnClosed m_onClosed;
    std::optional<DbPageContext> m_dbContext;
    std::unique_ptr<DbOverlayDialogs> m_ownDialogs;
    std::unique_ptr<ChildPageActions> m_childPages;
    PagePropertiesPanel *m_properties = nullptr;
    KnowledgeEditorCubit *m_cubit;
    KnowledgeEditorHeader *m_header = nullptr;
    KnowledgeBlockEditorView *m_editor = nullptr;
    KnowledgeCanvasEditor *m_canvas = nullptr;
    SaveFailurePlate *m_failurePlate = nullptr;
    QPointer<TabHandles> m_tab;
    QPointer<PageNavigator> m_navigator;
    bool m_wasCurrent = false;
    bool m_left = false;
    bool m_leaveWanted = false;
    bool m_closeWindowWanted = false;
    bool m_wasDeleted = false;
    bool m_titleOffered = false;
    // The editor holds the page's content; until then it shows the title while it is read.
    bool m_contentOpened = false;
    // The content opened was empty under the name a new page gets.
    bool m_openedEmpty = false;
    bool m_loadFailureShown = false;
    // The copies stored elsewhere that the editor shows.
    int m_copiesShown = 0;
};
