#include "features/tags/presentation/pages/tag_detail_page.h"

#include "features/knowledge_base/presentation/graph/knowledge_graph_view.h"
#include "features/knowledge_base/presentation/widgets/knowledge_card.h"
#include "features/tags/presentation/tags_rig.h"
#include "features/tags/presentation/widgets/tag_activities_desktop.h"
#include "features/tags/presentation/widgets/tag_detail_header.h"
#include "features/tags/presentation/widgets/tag_detail_shell.h"
#include "features/tags/presentation/widgets/tag_editor/tag_editor_content.h"
#include "features/tags/presentation/widgets/tag_knowledge_grid.h"
#include "shared/widgets/circle_icon_button.h"
#include "shared/widgets/reorderable_grid_card.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace test_support;

namespace {

struct DetailHarness {
    DetailHarness(TagsRig &rig, int width, const Tag &tag, bool withRoot = true) : rig(rig) {
        page = new TagDetailPage({.tags = rig.tags(),
                                  .activities = rig.activities.bloc,
                                  .knowledge = rig.knowledge.knowledge,
                                  .clock = rig.knowledge.clock},
                                 tag);
        if (withRoot) {
            rig.show(new QWidget, width);
            rig.navigator->push(page, RouteSettings{"tagDetail", tag.id()}, RouteTransition::swipeBack);
        } else {
            rig.show(page, width);
        }
        rig.pass();
    }
    TagDetailShell *shell() const { return page->shell(); }

    TagsRig &rig;
    QPointer<TagDetailPage> page;
};

QList<KnowledgeItem> pagesAtoE() {
    QList<KnowledgeItem> pages;
    for (const char *id : {"A", "B", "C", "D", "E"})
        pages << knowledgePage(id, {.id = {}, .tagIds = {"t"}});
    return pages;
}

} // namespace

TEST(TagDetailPageTest, HeadingAndEditorFollowARenameAndDeletingClosesThePage) {
    const Tag opened = knowledgeTag("t", "Work");
    TagsRig rig({opened});
    DetailHarness detail(rig, 900, opened);
    ASSERT_NE(detail.shell(), nullptr);
    EXPECT_EQ(detail.shell()->header()->name(), "Work");
    ASSERT_NE(detail.shell()->header()->backButton(), nullptr);

    rig.tags().add(TagUpdated{opened.copyWith({.name = "Job", .sortOrder = 3})});
    rig.settle();
    EXPECT_EQ(detail.shell()->header()->name(), "Job");
    EXPECT_EQ(detail.page->tag().sortOrder(), 3);

    QTest::mouseClick(detail.shell()->header()->editButton(), Qt::LeftButton);
    rig.pass();
    auto *editor = rig.scope->findChild<TagEditorContent *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->draft().name, "Job");
    ASSERT_NE(editor->deleteRow(), nullptr);
    editor->confirmDelete();
    rig.pass();
    auto buttons = rig.scope->findChildren<QPushButton *>();
    QPushButton *confirm = nullptr;
    for (QPushButton *button : buttons)
        if (button->text() == "Delete") confirm = button;
    ASSERT_NE(confirm, nullptr);
    confirm->click();
    rig.pass(1s);
    EXPECT_TRUE(rig.tags().state().tags().isEmpty());
    EXPECT_EQ(rig.navigator->depth(), 1) << "the page closed itself";
}

TEST(TagDetailPageTest, AsTheFirstPageThereIsNoWayBack) {
    const Tag opened = knowledgeTag("t", "Work");
    TagsRig rig({opened});
    DetailHarness detail(rig, 400, opened, false);
    ASSERT_NE(detail.shell(), nullptr);
    EXPECT_TRUE(detail.shell()->isCompact());
    EXPECT_EQ(detail.shell()->header()->backButton(), nullptr);
}

TEST(TagDetailPageTest, ReorderingMovesThePageAmongAllPagesWithoutMarkingIt) {
    const Tag opened = knowledgeTag("t", "Work");
    TagsRig rig({opened}, {}, pagesAtoE());
    DetailHarness detail(rig, 900, opened);
    TagKnowledgeGrid *grid = detail.shell()->grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(pageIds(grid->items()), (QStringList{"A", "B", "C", "D", "E"}));

    ReorderableGridCard *card = grid->cardFor("B");
    ReorderableGridCard *over = grid->cardFor("D");
    auto *inner = static_cast<KnowledgeCard *>(card->child())->card();
    QTest::mousePress(inner, Qt::LeftButton, {}, inner->rect().center());
    rig.knowledge.clock.advance(500ms);
    ASSERT_TRUE(card->isDragging());
    const QPoint global = over->mapToGlobal(over->rect().center());
    QMouseEvent move(QEvent::MouseMove, QPointF(card->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(card, &move);
    QTest::mouseRelease(card, Qt::LeftButton, {}, card->mapFromGlobal(global));
    rig.settle();
    QList<KnowledgeItem> byOrder = rig.knowledge.stored();
    std::stable_sort(byOrder.begin(), byOrder.end(), [](const KnowledgeItem &a, const KnowledgeItem &b) {
        return a.sortOrder().value_or(0) < b.sortOrder().value_or(0);
    });
    EXPECT_EQ(pageIds(byOrder), (QStringList{"A", "C", "D", "B", "E"}));
    for (const KnowledgeItem &page : rig.knowledge.stored())
        EXPECT_FALSE(page.isFavorite()) << page.id().toStdString();
}

TEST(TagDetailPageTest, TheGraphTakesTheWheelOnlyWhileThePointerIsOverIt) {
    const Tag opened = knowledgeTag("t", "Work");
    TagsRig rig({opened}, {}, pagesAtoE());
    DetailHarness detail(rig, 900, opened);
    TagDetailShell *shell = detail.shell();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(shell->grid(), &enter);
    EXPECT_FALSE(shell->isScrollLocked()) << "the grid leaves the page scrolling";
    shell->toggleView();
    ASSERT_NE(shell->graph(), nullptr);
    QApplication::sendEvent(shell->graph(), &enter);
    EXPECT_TRUE(shell->isScrollLocked());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(shell->graph(), &leave);
    EXPECT_FALSE(shell->isScrollLocked());
}

TEST(TagDetailPageTest, OnCompactWindowsAPressOnTheGraphHoldsThePageUntilReleased) {
    const Tag opened = knowledgeTag("t", "Work");
    TagsRig rig({opened}, {}, pagesAtoE());
    DetailHarness detail(rig, 400, opened);
    TagDetailShell *shell = detail.shell();
    ASSERT_TRUE(shell->isCompact());
    shell->toggleView();
    ASSERT_NE(shell->graph(), nullptr);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(shell->graph(), &enter);
    EXPECT_FALSE(shell->isScrollLocked()) << "hovering means nothing without a pointer pressed";
    const QPointF centre = QRectF(shell->graph()->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, shell->graph()->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(shell->graph(), &press);
    EXPECT_TRUE(shell->isScrollLocked());
    QMouseEvent release(QEvent::MouseButtonRelease, centre, shell->graph()->mapToGlobal(centre),
                        Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(shell->graph(), &release);
    EXPECT_FALSE(shell->isScrollLocked());
}

TEST(TagDetailPageTest, TheActivitiesSectionScalesInOnlyWhenTheViewOrTheDaysChange) {
    const Tag opened = knowledgeTag("t", "Work");
    TagsRig rig({opened}, {taggedActivity("a", "Run", {"t"})});
    DetailHarness detail(rig, 1100, opened);
    TagActivitiesDesktop *section = detail.shell()->desktopActivities();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->viewState().mode, DesktopDisplayMode::list);
    EXPECT_FALSE(section->isScalingIn()) << "not on the first showing";
    EXPECT_EQ(section->activities().size(), 1);

    TagActivitiesViewState same = section->viewState();
    same.chooseView(DesktopDisplayMode::list);
    section->apply(same);
    EXPECT_FALSE(section->isScalingIn());

    TagActivitiesViewState calendar = section->viewState();
    calendar.chooseView(DesktopDisplayMode::calendar);
    section->apply(calendar);
    EXPECT_TRUE(section->isScalingIn());
    rig.pass();
    EXPECT_FALSE(section->isScalingIn());
}
