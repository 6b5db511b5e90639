#pragma once

#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_state.h"
#include "shared/widgets/kit_widget.h"

#include <QPointer>

#include <functional>
#include <optional>

class BlockRowViewFactory;
class Clock;
class KnowledgeBloc;
class KnowledgeBlockEditorView;
class KnowledgeCanvasEditor;
class KnowledgeEditorCubit;
class KnowledgeEditorHeader;
class PageNavigator;
class TabHandles;

// The screen of one knowledge page: its header and the block editor, or the canvas for a page in
// canvas mode. It owns the page's state holder, names the desktop tab it sits in after the title,
// and stores the page when it is left: by a pop, with its tab, or with the window.
class KnowledgeEditorPage final : public KitWidget {
    Q_OBJECT
public:
    struct Dependencies {
        KnowledgeBloc &knowledgeBloc;
        Clock &clock;
    };
    using OnClosed = std::function<void(const KnowledgeItem &saved)>;

    // No item opens a new page with `initialTagIds`.
    KnowledgeEditorPage(Dependencies dependencies, std::optional<KnowledgeItem> item = std::nullopt,
                        QStringList initialTagIds = {}, OnClosed onClosed = {}, QWidget *parent = nullptr);
    ~KnowledgeEditorPage() override;

    KnowledgeEditorCubit &cubit() const { return *m_cubit; }
    KnowledgeBlockEditorView *editor() const { return m_editor; }
    KnowledgeEditorHeader *header() const { return m_header; }
    bool isCanvasShown() const { return m_canvas != nullptr; }
    KnowledgeCanvasEditor *canvas() const { return m_canvas; }
    // The tab's title for the current state: the trimmed title, else "Untitled".
    QString tabTitle() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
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
    void updateTabTitle();
    void watchNavigator();
    void popLater();
    // Opens the page a sub-page line points to, when the loaded list has it, and refreshes the
    // line's cached title and icon from the page as it was left.
    void openSubPage(const QString &blockId);
    // The views of the editor's non-text blocks, with what they need from this page.
    BlockRowViewFactory blockRowViews();
    // The page a "Sub-page" command makes: "Untitled", under this page, stored at once.
    std::optional<KnowledgeBlockEditorState::ChildPage> createChildPage();

    Dependencies m_deps;
    OnClosed m_onClosed;
    KnowledgeEditorCubit *m_cubit;
    KnowledgeEditorHeader *m_header = nullptr;
    KnowledgeBlockEditorView *m_editor = nullptr;
    KnowledgeCanvasEditor *m_canvas = nullptr;
    QPointer<TabHandles> m_tab;
    QPointer<PageNavigator> m_navigator;
    bool m_wasCurrent = false;
    bool m_left = false;
    bool m_wasDeleted = false;
};
