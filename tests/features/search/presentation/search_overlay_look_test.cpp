/*
 * Opens the search overlay and checks its look by reading pixels and widget geometry. A window
 * 1000 wide is expected to give a floating dialog and one 400 wide a bottom sheet. Most tests go
 * through OpenSearch, which sets the theme and scale, opens the overlay, lets it come to rest and
 * paints it into an image with a transparent ground. Helpers then compare colours and measure
 * corners in that image. Each round of the loops builds its own rig, so no look or scale carries
 * over to the next.
 */
#include "features/search/presentation/search_overlay.h"

#include "features/search/presentation/widgets/search_content.h"
#include "features/tags/presentation/tags_rig.h"
#include "shared/widgets/bottom_sheet_handle.h"
#include "shared/widgets/desktop_page_overlay.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"

#include <QImage>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <cmath>

using namespace test_support;

namespace {

struct Look {
    const char *name;
    AppTheme theme;
    // The knowledge accent of the look.
    QRgb knowledge;
};

// The dark and black looks share one knowledge accent; only the light look has its own.
QList<Look> looks() {
    return {{"light", AppThemeBuilder::lightTheme(), 0xFF007AFF},
            {"dark", AppThemeBuilder::darkTheme(), 0xFF0A84FF},
            {"black", AppThemeBuilder::blackTheme(), 0xFF0A84FF}};
}

// The second scale catches lengths that were left unscaled: a radius of 20 must become 25, and a
// margin of 8 must become 10.
constexpr double kScales[] = {1.0, 1.25};

// The search opened in a window of `width` in the look and at the interface scale, at rest, and
// a picture of its entry on the overlay host.
struct OpenSearch {
    // Theme and scale are set before the search is shown, so it is built in its final look. A
    // change while it is open is a separate matter, covered by the last test.
    OpenSearch(TagsRig &rig, const AppTheme &theme, double scale, int width, SearchContext context) {
        auto *root = new QWidget;
        rig.show(root, width);
        rig.scope->setTheme(theme);
        OverlayHost::of(root)->setScale(scale);
        content = static_cast<SearchContent *>(SearchOverlay::show(
            root, {rig.activities.bloc, rig.knowledge.knowledge, rig.tags()}, {}, {}, context));
        rig.pass();
        // value(0) yields null when no overlay is open. The constructor then leaves the picture
        // null, so a test has to assert the entry or the content before it reads from either.
        entry = rig.overlays().value(0);
        if (!entry) return;
        // Only what the search draws, on nothing: the barrier's and the shadow's alpha show.
        picture = QImage(entry->size(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it must be cleared first. Rendering with
        // DrawChildren alone leaves out the window background, which would otherwise cover the
        // alpha values the shadow checks rely on.
        picture.fill(Qt::transparent);
        entry->render(&picture, {}, {}, QWidget::DrawChildren);
    }

    // Guarded pointers become null if the overlay is destroyed, so a later assertion fails cleanly
    // instead of touching a dead widget.
    QPointer<SearchContent> content;
    QPointer<OverlayEntry> entry;
    QImage picture;
};

// Compares channel by channel, alpha included, so a half-transparent pixel does not pass for an
// opaque one of the same colour. The default of 3 allows for rounding in blending.
bool near(QRgb a, QRgb b, int tolerance = 3) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// The pixels of the square of side `r` at the top-left of `surface` that the surface does not
// cover whole.
int openCorner(const QImage &picture, const QRect &surface, double r) {
    // Counts pixels with an alpha below 250, so the barrier or shadow showing through a corner
    // counts as open and tiny blending losses on the surface do not.
    int open = 0;
    for (int y = surface.top(); y < surface.top() + int(r); ++y)
        for (int x = surface.left(); x < surface.left() + int(r); ++x)
            open += qAlpha(picture.pixel(x, y)) < 250 ? 1 : 0;
    return open;
}

// A corner of radius r leaves r² (1 − π/4) open; of the pixels its curve (π r / 2 long) cuts,
// those not covered whole count too, about 0.4 of them.
void expectCornerOfRadius(const QImage &picture, const QRect &surface, double r) {
    // For r = 20 the open area is 400 × 0.215, about 86, plus about 12.6 for the cut pixels, so
    // roughly 98 are expected, give or take 10. A square corner would count near 0 and fail.
    const double open = r * r * (1 - M_PI / 4) + 0.4 * M_PI * r / 2;
    EXPECT_NEAR(openCorner(picture, surface, r), open, r / 2) << "radius " << r;
}

} // namespace

TEST(SearchOverlayLookTest, TheDialogFloatsWithCornersOf20ABorderAndADeepShadow) {
    for (const Look &look : looks()) {
        for (const double scale : kScales) {
            SCOPED_TRACE(std::string(look.name) + " at " + std::to_string(scale));
            TagsRig rig({});
            OpenSearch search(rig, look.theme, scale, 1000, SearchContext::tags);
            ASSERT_TRUE(search.entry);
            auto *panel = search.entry->findChild<DesktopPageOverlay *>();
            ASSERT_TRUE(panel);
            // The panel reports its rectangle in its own coordinates, while the picture is in
            // those of the overlay entry. Without the shift the samples could land beside the
            // panel.
            const QRect box = panel->panelRect().translated(panel->mapTo(search.entry, QPoint(0, 0)));
            const QImage &picture = search.picture;
            const AppColors &colors = look.theme.colors;

            expectCornerOfRadius(picture, box, 20 * scale);
            // Halfway down the side the edge is straight, so the sample meets the border and not a
            // rounded corner.
            const int middle = box.center().y();
            EXPECT_TRUE(near(picture.pixel(box.left(), middle), colors.border.rgba()))
                << "a border on the side";
            EXPECT_TRUE(near(picture.pixel(box.center().x(), box.top()), colors.border.rgba()))
                << "and on the top";
            EXPECT_TRUE(
                near(picture.pixel(box.left() + qRound(4 * scale), middle), colors.panelSurface.rgba()))
                << "inside it the panel surface";
            // The pixel near the window's corner stands for the barrier alone. Twelve scaled
            // pixels under the panel the shadow lies over it, and its alpha must be higher by more
            // than 4 so that rounding cannot pass for a shadow.
            const int barrier = qAlpha(picture.pixel(4, 4));
            const int below = qAlpha(picture.pixel(box.center().x(), box.bottom() + qRound(12 * scale)));
            EXPECT_GT(below, barrier + 4) << "a shadow under the panel darkens the barrier";
        }
    }
}

TEST(SearchOverlayLookTest, TheSheetHasCornersOf24ABorderOnTopAndSidesAndAShadowAbove) {
    for (const Look &look : looks()) {
        for (const double scale : kScales) {
            SCOPED_TRACE(std::string(look.name) + " at " + std::to_string(scale));
            TagsRig rig({});
            OpenSearch search(rig, look.theme, scale, 400, SearchContext::tags);
            // The cast gives null both for a missing overlay and for one of another kind, so the
            // assertion also proves that the narrow window opened a sheet.
            auto *sheet = qobject_cast<ModalBottomSheet *>(search.entry);
            ASSERT_TRUE(sheet);
            const QRect box = sheet->sheetRect();
            const QImage &picture = search.picture;
            const AppColors &colors = look.theme.colors;

            expectCornerOfRadius(picture, box, 24 * scale);
            const int middle = box.center().y();
            EXPECT_TRUE(near(picture.pixel(box.left(), middle), colors.border.rgba()))
                << "a border on the left";
            EXPECT_TRUE(near(picture.pixel(box.right(), middle), colors.border.rgba())) << "and on the right";
            // Forty pixels in is past the corner of 24, where the top edge runs straight; at 1.25
            // that is 50 against 30.
            EXPECT_TRUE(near(picture.pixel(box.left() + qRound(40 * scale), box.top()), colors.border.rgba()))
                << "and on the top";
            const int x = box.center().x();
            // Both samples lie over the barrier, one far above the sheet and one close to it, so
            // the difference is the shadow. The sheet must leave more than 100 px free above it at
            // scale 1.25, or the far sample falls outside the picture.
            const int far = qAlpha(picture.pixel(x, box.top() - qRound(80 * scale)));
            const int above = qAlpha(picture.pixel(x, box.top() - qRound(3 * scale)));
            EXPECT_GT(above, far + 4) << "a shadow above the sheet darkens the barrier";
        }
    }
}

// The handle stands 8 px below the sheet's top edge, as on every sheet of the app.
TEST(SearchOverlayLookTest, TheSheetsHandleStandsEightPixelsBelowItsTopEdge) {
    for (const double scale : kScales) {
        SCOPED_TRACE(scale);
        TagsRig rig({});
        OpenSearch search(rig, AppThemeBuilder::lightTheme(), scale, 400, SearchContext::tags);
        auto *sheet = qobject_cast<ModalBottomSheet *>(search.entry);
        ASSERT_TRUE(sheet);
        const auto *handle = sheet->findChild<BottomSheetHandle *>();
        ASSERT_NE(handle, nullptr);
        // Both positions are taken in the sheet widget's coordinates, since the visible sheet
        // starts at sheetRect() and not at the widget's own top.
        EXPECT_EQ(handle->mapTo(sheet, QPoint()).y() - sheet->sheetRect().top(), qRound(8 * scale));
    }
}

TEST(SearchOverlayLookTest, PageRowsWearTheKnowledgeAccentOfTheLook) {
    for (const Look &look : looks()) {
        for (const double scale : kScales) {
            SCOPED_TRACE(std::string(look.name) + " at " + std::to_string(scale));
            TagsRig rig({}, {}, {knowledgePage("p", {.id = {}, .title = "Notes"})});
            OpenSearch search(rig, look.theme, scale, 1000, SearchContext::knowledge);
            ASSERT_TRUE(search.content);
            SearchResultsView *results = search.content->results();
            ASSERT_EQ(results->rows().size(), 1);
            const QImage row =
                results->grab(results->rowRect(0)).toImage().convertToFormat(QImage::Format_ARGB32);
            // The leading square and its icon, 16 from the row's start.
            const int side = qRound(16 * scale), size = qRound(36 * scale);
            // The square is centred in the height of the row; at 1.25 it is 45 wide and starts 20
            // from the left.
            const QRect leading(side, (row.height() - size) / 2, size, size);
            int accent = 0, purple = 0;
            for (int y = leading.top(); y <= leading.bottom(); ++y) {
                for (int x = leading.left(); x <= leading.right(); ++x) {
                    // The two tolerances differ on purpose: the wanted accent must match within 2,
                    // while anything within 40 of the purple counts against the row, so faint
                    // blends of it are caught too.
                    accent += near(row.pixel(x, y), look.knowledge, 2);
                    purple += near(row.pixel(x, y), look.theme.accent.rgba(), 40);
                }
            }
            EXPECT_GT(accent, 10) << "the icon in the knowledge accent";
            EXPECT_EQ(purple, 0) << "nothing in the look's purple accent";
        }
    }
}

// Opened without a query, the rows already span the list, their trailing marks inside the frame.
TEST(SearchOverlayLookTest, TheRowsSpanTheListFromTheFirstFrame) {
    // The two widths cover both forms of the search, the dialog and the sheet.
    for (const int width : {1000, 400}) {
        SCOPED_TRACE(width);
        TagsRig rig({}, {}, {knowledgePage("p", {.id = {}, .title = "Notes"})});
        OpenSearch search(rig, AppThemeBuilder::lightTheme(), 1.25, width, SearchContext::knowledge);
        ASSERT_TRUE(search.content);
        const auto *list = search.content->findChild<QScrollArea *>();
        ASSERT_TRUE(list);
        // The viewport is the part of the scroll area that shows content. Rows wider than it would
        // have their trailing marks cut off, and narrower ones would leave a gap.
        EXPECT_EQ(search.content->results()->width(), list->viewport()->width());
    }
}

// A look changed while the search opens (the desktop turned dark, say) reaches the list before it
// is laid out; the list still paints down to the bottom of its view, not to where its view ended
// then.
TEST(SearchOverlayLookTest, AfterALiveChangeOfTheLookTheListPaintsToTheBottomOfItsView) {
    QList<KnowledgeItem> pages;
    // Thirty pages overfill the 800 px window, which the check on the height below confirms. With
    // a short list the bottom of the view would say little about painting.
    for (int i = 0; i < 30; ++i)
        pages << knowledgePage(QStringLiteral("p%1").arg(i), {.id = {}, .title = "Notes"});
    for (const Look &look : looks()) {
        SCOPED_TRACE(look.name);
        TagsRig rig({}, {}, pages);
        auto *root = new QWidget;
        rig.show(root, 1000, 800);
        // Starts from the opposite brightness, so the later switch to the tested look is a real
        // change: light comes from dark, dark and black come from light.
        rig.scope->setTheme(look.theme.isDark ? AppThemeBuilder::lightTheme() : AppThemeBuilder::darkTheme());
        rig.settle();
        auto *content = static_cast<SearchContent *>(
            SearchOverlay::show(root, {rig.activities.bloc, rig.knowledge.knowledge, rig.tags()}, {}, {},
                                SearchContext::knowledge));
        // The switch has to come after the search is shown and before events are processed, so
        // that it reaches a list not yet laid out. OpenSearch cannot be used here because it
        // already runs that pass in its constructor.
        rig.scope->setTheme(look.theme);
        rig.pass();
        ASSERT_TRUE(content);
        const QWidget *view = content->findChild<QScrollArea *>()->viewport();
        ASSERT_GT(content->results()->height(), view->height()) << "more hits than fit";
        // A view without a mask gives an empty rectangle whose bottom is -1, so the test also
        // fails if no mask was set at all.
        const QRect shown = view->mask().boundingRect();
        EXPECT_EQ(shown.bottom(), view->rect().bottom());
        // The bounding rectangle tells only how far the mask reaches. This checks that the middle
        // of the last pixel row is really inside it.
        EXPECT_TRUE(view->mask().contains(QPoint(view->width() / 2, view->height() - 1)));
        EXPECT_GE(shown.width(), view->width() - 8) << "the list's sides, but for the border's edge";
    }
}
