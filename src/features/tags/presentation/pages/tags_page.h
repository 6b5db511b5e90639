#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/tags/presentation/widgets/tag_card_grid.h"
#include "features/tags/presentation/widgets/tags_header.h"
#include "shared/widgets/busy_ring.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/kit_widget.h"

#include <QPointer>

#include <functional>

class ActivitiesBloc;
class Clock;
class KnowledgeBloc;
class TagsBloc;

// The tags destination: every tag as a card previewing what carries it, an add card first, a
// held card dragged onto another to reorder, a click opening the tag's page. Compact windows
// without tags show the empty state instead; wider ones keep the add card alone. It follows the
// tags, activities and pages holders, which must outlive it.
class TagsPage final : public KitWidget {
    Q_OBJECT
public:
    struct Dependencies {
        TagsBloc &tags;
        ActivitiesBloc &activities;
        KnowledgeBloc &knowledge;
        Clock *clock = nullptr;
        // Builds the page of a tag; none: a click opens nothing.
        std::function<QWidget *(const Tag &)> makeTagDetailPage = {};
    };

    explicit TagsPage(Dependencies dependencies, std::function<void()> onOpenSettings = {},
                      QWidget *parent = nullptr);

    TagCardGrid *grid() const { return m_grid; }
    EmptyState *emptyState() const { return m_empty; }
    BusyRing *progress() const { return m_progress; }
    TagsHeader *header() const { return m_header; }

    void createTag();
    void openTag(const Tag &tag);
    void reorderTags(const QString &draggedId, const QString &targetId);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;

private:
    enum class Mode { none, loading, empty, grid };
    Mode wantedMode() const;
    void rebuild();
    void refreshGrid();
    void place();

    Dependencies m_deps;
    std::function<void()> m_onOpenSettings;
    Mode m_mode = Mode::none;
    bool m_builtCompact = false;
    QPointer<BusyRing> m_progress;
    QPointer<TagsHeader> m_header;
    QPointer<EmptyState> m_empty;
    QPointer<TagCardGrid> m_grid;
};
