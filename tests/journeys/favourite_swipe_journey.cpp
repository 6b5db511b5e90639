// A favourite swiped out of the favourites panel in one tab while its page is open and being
// typed in another: the typed sentence stays stored and the open page's star goes out.
#include "journey_app.h"
#include "journey_home.h"

#include "app/shell/main_page.h"
#include "app/shell/tabs/desktop_tab_bar.h"
#include "app/shell/tabs/tabs_cubit.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/pages/knowledge_base_page.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "features/knowledge_base/presentation/widgets/desktop_knowledge_header.h"
#include "features/knowledge_base/presentation/widgets/favorites/favorite_swipe_entry.h"
#include "features/knowledge_base/presentation/widgets/favorites/favorites_content.h"
#include "features/knowledge_base/presentation/widgets/header_pill_button.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/navigation/desktop_bottom_nav_bar.h"
#include "shared/widgets/navigation/nav_bar_action_icon.h"
#include "shared/widgets/navigation/nav_bar_icon_button.h"

#include <QImage>

namespace {

// Typed as the page's title and then used to find its row, so it must stay free of apostrophes and
// be unique among the pages that are not deleted.
const QString kTitle = QStringLiteral("Reading notes");
const QString kFirstLine = QStringLiteral("First line.");
// The leading space matters: the sentence is typed straight after the first line's full stop, and
// the checks look for the two strings joined as they stand.
const QString kSentence = QStringLiteral(" A sentence typed just now.");

// Shared by the scene and by the outer test, which has no scene to ask. The column name goes into
// the SQL as it is, so pass a literal name of a knowledge_items column.
QVariant storedValue(const QString &databaseFile, const char *column) {
    return readValue(databaseFile,
                     QStringLiteral("SELECT %1 FROM knowledge_items WHERE title = '%2' AND is_deleted = 0")
                         .arg(QLatin1StringView(column), kTitle));
}

// The pixels near the favourites amber: the filled star's.
qsizetype amberPixels(const QImage &image) {
    const QColor amber = QColor::fromRgb(0xFFC107);
    qsizetype count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The differences of the three channels are summed, which lets slightly blended edge
            // pixels count. Against amber (255, 193, 7), the pixel (250, 180, 20) differs by 5 +
            // 13 + 13 = 31 and counts; white differs by 0 + 62 + 248 = 310 and does not.
            if (std::abs(pixel.red() - amber.red()) + std::abs(pixel.green() - amber.green()) +
                    std::abs(pixel.blue() - amber.blue()) <
                60)
                ++count;
        }
    return count;
}

// Steps for a scene that goes back and forth between two tabs of one window. The helpers click as
// a user would and then wait for the result, so the next step can rely on the tab or page being
// there.
class FavouriteScene : public JourneyScene {
protected:
    QVariant stored(const char *column) { return storedValue(databasePath(), column); }

    // The knowledge destination of the tab in front, from the navigation bar.
    KnowledgeBasePage *openKnowledge(MainPage *page) {
        auto *nav = findVisible<DesktopBottomNavBar>(page);
        EXPECT_TRUE(nav);
        if (!nav) return nullptr;
        QWidget *button = nav->button(1);
        const QPoint centre = button->mapTo(&window(), button->rect().center());
        // Waits until nothing lies over the button's centre. childAt returns the deepest widget at
        // the point, which may be a child of the button, so its descendants are accepted too.
        EXPECT_TRUE(eventually([&] {
            QWidget *under = window().childAt(centre);
            return under && (under == button || button->isAncestorOf(under));
        })) << "the knowledge button is covered";
        click(button);
        KnowledgeBasePage *knowledge = nullptr;
        // Null is returned when the page does not appear in time, so callers assert on the result.
        EXPECT_TRUE(eventually([&] { return (knowledge = findVisible<KnowledgeBasePage>(page)) != nullptr; }))
            << "the knowledge destination did not open";
        return knowledge;
    }

    // A fatal assertion leaves this function but not its caller, so calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE. The index counts from 0.
    void switchToTab(MainPage *page, int index) {
        DesktopTabBar *tabs = page->tabBar();
        ASSERT_GT(tabs->tabRects().size(), index);
        click(tabs, tabs->tabRects()[index].center());
        ASSERT_TRUE(eventually([&] {
            // The same index is used for the painted tabs and for the tabs in the state, which
            // relies on both lists being in the same order.
            return page->tabs().state().activeTabId == page->tabs().state().tabs[index].id();
        })) << "tab "
            << index << " did not come to the front";
    }
};

TEST(Journeys, SwipeAFavouriteOutWhileItsPageIsTypedIn) {
    JourneyHome home;
    ASSERT_TRUE(home.start(QStringLiteral("SwipeTheOpenPageOutOfTheFavourites")));
    // What the next start reads.
    const QString content = storedValue(home.databasePath(), "content").toString();
    EXPECT_TRUE(content.contains(kFirstLine + kSentence)) << content.toStdString();
    // A missing row would read as 0 too; the content check above is what shows that the row
    // exists.
    EXPECT_EQ(storedValue(home.databasePath(), "is_favorite").toInt(), 0);
}

TEST_F(FavouriteScene, SwipeTheOpenPageOutOfTheFavourites) {
    MainPage *page = continueAsGuest();
    ASSERT_TRUE(page);

    // Tab one: a new page with a first line, starred in its editor.
    ASSERT_TRUE(openKnowledge(page));
    auto *pill = findVisible<ActionsPill>(page);
    ASSERT_TRUE(pill);
    click(pill->addButton());
    KnowledgeEditorPage *editor = nullptr;
    ASSERT_TRUE(eventually([&] {
        editor = findVisible<KnowledgeEditorPage>(page);
        // Typing starts right after this, so the title has to be live or the first keys would go
        // elsewhere.
        return editor && editor->editor()->isTitleLive();
    })) << "the add button opened no page with its title ready";
    type(kTitle);
    key(Qt::Key_Return);
    type(kFirstLine);
    // This pointer and the editor's are used again after the tab has been behind another, so the
    // scene relies on the page staying alive there.
    auto *star = editor->findChild<QWidget *>(QStringLiteral("KnowledgeEditorFavorite"));
    ASSERT_TRUE(star);
    click(star);
    ASSERT_TRUE(eventually(
        [&] {
            // Both must hold in the same poll: the star and the text may be stored at different
            // moments.
            return stored("is_favorite").toInt() == 1 && stored("content").toString().contains(kFirstLine);
        },
        std::chrono::seconds(30)))
        << "the starred page with its first line was not stored";
    // This gives the last star check its meaning: without it, a star that was never drawn in amber
    // would pass as gone out.
    EXPECT_GT(amberPixels(onScreen(star)), 20) << "the star is not drawn filled";

    // Tab two: the knowledge base.
    click(page->tabBar(), page->tabBar()->newTabRect().center());
    ASSERT_TRUE(eventually([&] { return page->tabs().state().tabs.size() == 2; })) << "no second tab";
    KnowledgeBasePage *knowledge = openKnowledge(page);
    ASSERT_TRUE(knowledge);

    // Back in tab one, a sentence at the end of the first line; then at once to tab two.
    ASSERT_NO_FATAL_FAILURE(switchToTab(page, 0));
    ASSERT_TRUE(eventually([&] { return editor->isVisible(); }));
    const std::optional<QRectF> caret = editor->editor()->caretRect();
    ASSERT_TRUE(caret) << "the page's line has no caret";
    // The click on the caret gives the line the keys again after the tab switch, and End then puts
    // the caret behind the last character wherever the click set it.
    click(editor->editor(), caret->center());
    key(Qt::Key_End);
    type(kSentence);
    // The sentence may not be stored yet when the tab goes behind; the wait on the stored content
    // further down covers that.
    ASSERT_NO_FATAL_FAILURE(switchToTab(page, 1));
    ASSERT_TRUE(eventually([&] { return knowledge->isVisible(); }));
    auto *header = findVisible<DesktopKnowledgeHeader>(knowledge);
    ASSERT_TRUE(header);
    click(header->favoritesButton());
    FavoritesContent *favourites = nullptr;
    ASSERT_TRUE(eventually([&] {
        // Searched from the window and not from the knowledge page, so it does not matter where in
        // the window the panel is placed.
        favourites = findVisible<FavoritesContent>(&window());
        return favourites && favourites->entries().size() == 1 && favourites->entries()[0]->isVisible();
    })) << "the favourites panel did not open with the page";
    EXPECT_EQ(favourites->count(), 1);

    // Once the editor has stored the sentence, the page is swiped out of the favourites.
    ASSERT_TRUE(eventually([&] { return stored("content").toString().contains(kFirstLine + kSentence); },
                           std::chrono::seconds(30)))
        << "the editor did not store the sentence";
    FavoriteSwipeEntry *entry = favourites->entries()[0];
    const QRectF card(entry->rect());
    // A level swipe to the left over 70% of the card: on a card 400 px wide it goes from x = 320
    // to x = 40.
    drag(entry, QPointF(card.width() * 0.8, card.center().y()),
         QPointF(card.width() * 0.1, card.center().y()));
    ASSERT_TRUE(eventually([&] { return stored("is_favorite").toInt() == 0; }))
        << "the swipe did not take the page out of the favourites";
    // Leaves time for a late write to land. The content is then read once and not polled, because
    // a poll would pass on the first good reading even if the sentence were lost later.
    idle(std::chrono::milliseconds(500));
    EXPECT_TRUE(stored("content").toString().contains(kFirstLine + kSentence))
        << "the swipe took the typed sentence away";
    EXPECT_TRUE(eventually([&] { return favourites->count() == 0; }))
        << "the panel's count follows the swipe";
    key(Qt::Key_Escape);
    // The dialog has to be gone before the tab bar is clicked, or it could still lie over it.
    ASSERT_TRUE(eventually([&] { return findVisible<FadeScaleDialog>(&window()) == nullptr; }))
        << "Escape did not close the favourites after the swipe";

    // Tab one: the open page's star has gone out.
    ASSERT_NO_FATAL_FAILURE(switchToTab(page, 0));
    ASSERT_TRUE(eventually([&] { return star->isVisible(); }));
    // No amber pixel at all may remain, and the star is polled because its repaint may come a
    // little after the tab is shown.
    EXPECT_TRUE(eventually([&] { return amberPixels(onScreen(star)) == 0; }))
        << "the open page still shows a filled star";
    // Nothing the page saves on leaving brings the star back or loses the sentence.
    idle(std::chrono::milliseconds(2500));
    EXPECT_EQ(stored("is_favorite").toInt(), 0);
    EXPECT_TRUE(stored("content").toString().contains(kFirstLine + kSentence));
}

} // namespace
