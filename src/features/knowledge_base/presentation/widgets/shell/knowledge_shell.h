#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "features/knowledge_base/presentation/graph/knowledge_graph_view.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card_grid.h"
#include "shared/animations/animation_controller.h"
#include "shared/widgets/kit_widget.h"

#include <QPointer>

#include <functional>

class LiveScaleLayer;

namespace knowledge {

// What the page hands its shell: the operations on pages, and the favourites panel.
struct ShellCallbacks {
    std::function<void()> onToggleView;
    std::function<void(const KnowledgeItem &)> onOpen;
    std::function<void(const KnowledgeItem &)> onToggleFavorite;
    std::function<void()> onShowFavorites;
    std::function<void(const QString &draggedId, const QString &targetId)> onReorder;
    std::function<void()> onCreate;
    // Compact shell only: shown as the header's settings button when given.
    std::function<void()> onOpenSettings;
};

// The common part of the two shells of the knowledge base page: one of the two views (card grid
// or graph), scaled in from 0.96 to 1 over 450 ms when the shell makes its first view and again
// on every switch, which replaces the view.
class KnowledgeShell : public KitWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kScaleInDuration{450};
    static constexpr double kScaleInStart = 0.96;

    void setData(QList<KnowledgeItem> rootItems, QList<KnowledgeItem> graphItems, QList<Tag> tags);
    void setListView(bool isListView);
    bool isListView() const { return m_isListView; }

    // The shown view and its key ("kb_desktop_view_list", "kb_view_graph", …).
    QWidget *view() const { return m_view; }
    QString viewKey() const;
    KnowledgeCardGrid *grid() const { return m_grid; }
    KnowledgeGraphView *graphView() const { return m_graph; }
    // The scale the view is drawn at now.
    double currentScale() const;
    bool isScalingIn() const { return m_scaleIn.isRunning(); }

protected:
    KnowledgeShell(bool compact, ShellCallbacks callbacks, bool isListView, QWidget *parent);
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    // The list view as it should be now (the compact shell shows an empty state without pages).
    virtual QWidget *makeListView() = 0;
    virtual QWidget *makeGraphHeader() = 0;
    // Whether the list view must be made again for the new data (an empty state came or went).
    virtual bool listViewOutdated() const { return false; }

    const ShellCallbacks &callbacks() const { return m_callbacks; }
    // Makes the shown view again in place, without the scale-in.
    void remakeView() { replaceView(false); }
    const QList<KnowledgeItem> &rootItems() const { return m_rootItems; }
    KnowledgeCardGrid *makeGrid(QWidget *header);

private:
    void replaceView(bool animate);
    QWidget *makeGraphView();
    void feedView();

    bool m_compact;
    ShellCallbacks m_callbacks;
    bool m_isListView;
    QList<KnowledgeItem> m_rootItems;
    QList<KnowledgeItem> m_graphItems;
    QList<Tag> m_tags;
    QPointer<QWidget> m_view;
    QPointer<KnowledgeCardGrid> m_grid;
    QPointer<KnowledgeGraphView> m_graph;
    // Draws the live view at the scale-in's scale while it runs.
    LiveScaleLayer *m_overlay;
    AnimationController m_scaleIn{kScaleInDuration};
};

} // namespace knowledge
