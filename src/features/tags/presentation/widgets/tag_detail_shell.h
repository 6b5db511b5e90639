#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/knowledge_base/domain/entities/knowledge_item_patch.h"
#include "features/tags/domain/tag_detail_lists.h"
#include "shared/widgets/kit_widget.h"

#include <QPointer>

#include <functional>

class ActivitiesBloc;
class Clock;
class KnowledgeGraphView;
class MobileShell;
class QScrollArea;
class SettingsBloc;
class TagActivitiesDesktop;
class TagDetailHeader;
class TagKnowledgeGrid;

// One scrolling page for a tag: the heading, the tag's activities and, 32 px lower, its pages as
// a grid or a graph with their own heading. A compact shell embeds the compact activities shell;
// a wider one the desktop section. While the pointer is over the desktop graph, or pressed on the
// compact one, the page does not scroll, so the wheel and drags act on the graph.
class TagDetailShell final : public KitWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onBack;
        std::function<void()> onEdit;
        std::function<void()> onCreatePage;
        std::function<void(const KnowledgeItem &)> onOpenPage;
        std::function<void(const KnowledgeItem &)> onToggleFavorite;
        std::function<void()> onShowFavorites;
        std::function<void(const QString &draggedId, const QString &targetId)> onReorderPages;
        // Sets these fields of a stored page, never a whole copy of it.
        std::function<void(const QString &id, const KnowledgeItemPatch &patch)> onUpdatePage;
        std::function<void(const QString &)> onDeletePage;
    };
    struct Dependencies {
        ActivitiesBloc &activities;
        Clock &clock;
        SettingsBloc *settings = nullptr;
    };
    static constexpr double kDesktopGraphHeight = 700;
    static constexpr double kCompactGraphFraction = 0.6;

    TagDetailShell(Dependencies dependencies, bool compact, Actions actions, QWidget *parent = nullptr);

    void setData(const Tag &tag, TagDetailLists lists, QList<Tag> allTags, QList<KnowledgeItem> allPages);
    bool isCompact() const { return m_compact; }
    bool isGridShown() const { return m_gridShown; }
    bool isScrollLocked() const { return m_scrollLocked; }
    void toggleView();

    TagDetailHeader *header() const { return m_header; }
    QScrollArea *scrollArea() const { return m_scroll; }
    TagActivitiesDesktop *desktopActivities() const;
    MobileShell *mobileActivities() const;
    TagKnowledgeGrid *grid() const;
    KnowledgeGraphView *graph() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void environmentChanged() override;

private:
    void mountKnowledge();
    void layoutPage();
    // Places the parts at width `w` when `place`; answers the page's height.
    int placeParts(int w, bool place);
    void setScrollLocked(bool locked);

    Dependencies m_deps;
    bool m_compact;
    Actions m_actions;
    bool m_gridShown = true;
    bool m_scrollLocked = false;
    TagDetailLists m_lists;
    QList<Tag> m_allTags;
    QList<KnowledgeItem> m_allPages;
    QScrollArea *m_scroll;
    QWidget *m_content;
    TagDetailHeader *m_header;
    QPointer<TagActivitiesDesktop> m_desktopActivities;
    QPointer<MobileShell> m_mobileActivities;
    QPointer<QWidget> m_knowledgeHeader;
    QPointer<TagKnowledgeGrid> m_grid;
    QPointer<KnowledgeGraphView> m_graph;
};
