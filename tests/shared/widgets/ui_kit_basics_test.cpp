/*
 * Tests the widget kit on real Qt widgets: how a scope's scale, theme and locale reach the widgets
 * inside it, how hairlines land on device pixels, and whether the icon and text fonts resolve. The
 * scope tests put a counting probe under a UiScope, change the scope and compare the counts with a
 * baseline. The drawing tests render into a transparent or white image and look at single pixels,
 * so their expected rows follow from logical size times pixel ratio.
 */
#include "shared/widgets/hairline_box.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/responsive_context.h"
#include "shared/widgets/ui_scope.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

namespace {

// Counts the calls that reach it, so a test can tell one announcement from none or from two.
class ProbeWidget final : public KitWidget {
public:
    using KitWidget::KitWidget;
    int changes = 0;
    int retranslations = 0;

protected:
    void environmentChanged() override {
        ++changes;
        // The base still runs after the count, so the probe reacts to a change as an ordinary
        // KitWidget would.
        KitWidget::environmentChanged();
    }
    void retranslate() override { ++retranslations; }
};

// Rows of the image's column `x` that the line covers, and whether each is fully painted.
QList<int> paintedRows(const QImage &image, int x) {
    // A partly transparent row fails the check but is still listed, so a line smeared over two
    // rows also shows up as a wrong row count.
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        const int alpha = qAlpha(image.pixel(x, y));
        if (alpha > 0) {
            EXPECT_EQ(alpha, 255) << "blurred at row " << y;
            rows.append(y);
        }
    }
    return rows;
}

QImage renderAt(QWidget &widget, double ratio) {
    // The image is sized in device pixels: a 100 x 41 widget at ratio 2 gives 200 x 82. Setting
    // the same ratio on the image lets the widget go on painting in logical coordinates.
    QImage image((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    // Without the DrawWindowBackground flag Qt leaves out the widget's own background, which would
    // otherwise cover the transparent fill that paintedRows relies on.
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(UiScopeTest, SizeChecksInsideAScaledScopeSeeTheScaledWidth) {
    QWidget window;
    window.resize(1440, 900);
    auto *scope = new UiScope(&window);
    scope->setGeometry(window.rect());
    auto *content = new ProbeWidget;
    scope->setContent(content);
    scope->setScale(1.5);

    // 1440 / 1.5 = 960 logical pixels. The content is judged by that width and is no desktop
    // overlay, while the window outside the scope still counts as one.
    EXPECT_DOUBLE_EQ(UiScope::logicalWidthFor(content), 960);
    EXPECT_EQ(content->sizeClass(), WindowSizeClass::expanded);
    EXPECT_FALSE(ResponsiveContext::isDesktopOverlay(content));
    EXPECT_TRUE(ResponsiveContext::isDesktopOverlay(&window));
    EXPECT_DOUBLE_EQ(content->px(10), 15);
}

TEST(UiScopeTest, ChangesReachEveryDescendantAndBadScalesAreTamed) {
    UiScope scope;
    auto *outer = new ProbeWidget(&scope);
    auto *inner = new ProbeWidget(outer);
    // Taken after both probes are built, so only the changes made below are counted. The inner
    // probe is a grandchild of the scope, which shows that announcements go deeper than direct
    // children.
    const int before = inner->changes;

    scope.setScale(1.25);
    EXPECT_EQ(inner->changes, before + 1);
    scope.setScale(1.25); // no change, no announcement
    EXPECT_EQ(inner->changes, before + 1);

    scope.setTheme(AppThemeBuilder::blackTheme());
    EXPECT_EQ(inner->changes, before + 2);
    EXPECT_EQ(inner->colors().background, QColor(Qt::black));
    // Without a widget there is no scope to ask, so the answer is the light theme even while this
    // scope is black.
    EXPECT_EQ(UiScope::themeFor(nullptr).colors, AppColors::light());

    // Zero and negative scales both read back as 1.0, not as the 1.25 set before.
    scope.setScale(0);
    EXPECT_DOUBLE_EQ(inner->scale(), 1.0);
    scope.setScale(-3);
    EXPECT_DOUBLE_EQ(inner->scale(), 1.0);

    scope.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    // There is no baseline for this count, so only a lower bound is checked.
    EXPECT_GE(inner->retranslations, 1);
    EXPECT_EQ(inner->l10n()->localeName(), "ru");
}

TEST(HairlineBoxTest, LineIsOneDevicePixelAtScaleOneAndAQuarterOnADoubleDensityScreen) {
    UiScope scope;
    scope.setScale(1.25);
    scope.resize(100, 41);
    auto *box = new HairlineBox(&scope);
    box->setGeometry(0, 0, 100, 41);
    box->setColor(Qt::black);
    box->setSides({.left = true, .bottom = true});

    const QImage image = renderAt(scope, 2.0);
    // The image is 82 rows high, so the bottom line is row 81 alone. Column 100 is the middle of
    // the box, clear of the left line.
    EXPECT_EQ(paintedRows(image, 100), QList<int>{81});
    // A clockwise quarter turn makes the left line horizontal, so paintedRows can measure its
    // thickness. Original row y becomes column width - 1 - y; row 40 is used because it lies well
    // above the bottom line.
    const QImage transposed = image.transformed(QTransform().rotate(90));
    EXPECT_EQ(paintedRows(transposed, transposed.width() - 1 - 40).size(), 1);
}

TEST(HairlineBoxTest, SnappedLineStaysOnePixelOnAFractionalRatio) {
    // The bottom edge falls at 41 x 1.5 = 61.5 device pixels, between two rows. With and without
    // snapping, the line must still fill exactly one row.
    for (const bool snap : {false, true}) {
        SCOPED_TRACE(snap);
        UiScope scope;
        scope.setScale(1.25);
        scope.resize(60, 41);
        auto *box = new HairlineBox(&scope);
        box->setGeometry(0, 0, 60, 41);
        box->setColor(Qt::black);
        box->setSides({.bottom = true});
        box->setSnap(snap);
        const QImage image = renderAt(scope, 1.5);
        EXPECT_EQ(paintedRows(image, 30).size(), 1);
    }
}

TEST(HairlineDividerTest, DefaultsToTheDividerColourAtSixtyPercent) {
    UiScope scope;
    scope.setTheme(AppThemeBuilder::lightTheme());
    auto *divider = new HairlineDivider(&scope);
    divider->setGeometry(0, 0, 50, 1);
    // The expected red is 255 - 26 x 0.6 = 239.4, so 239 and 240 both pass.
    const QImage image = renderAt(scope, 1.0);
    // 0xE5 at 60 % over the white page.
    EXPECT_NEAR(qRed(image.pixel(10, 0)), 255 - (255 - 0xE5) * 0.6, 1.0);
}

TEST(IconFontsTest, EveryShippedFamilyAndTheTextFamilyReallyResolve) {
    ASSERT_TRUE(IconFonts::ensureLoaded());
    for (const auto family : {IconFamily::symbolsOutlined, IconFamily::iconsFilled, IconFamily::iconsOutlined,
                              IconFamily::iconsRound}) {
        for (const double fill : {0.0, 1.0}) {
            for (const int weight : {400, 700}) {
                const QFont font = IconFonts::fontFor(family, 24, fill, weight);
                // QFontInfo names the font Qt really matched, whereas QFont would only repeat the
                // requested name. A family that failed to load therefore shows up as its
                // substitute.
                EXPECT_EQ(QFontInfo(font).family(), IconFonts::familyFor(family, fill, weight));
            }
        }
    }
    EXPECT_EQ(QFontInfo(AppThemeBuilder::lightTheme().text.bodyLarge.font()).family(),
              AppTypography::kTextFamily);
}

TEST(IconFontsTest, FilledAndOutlinedInstancesDrawDifferentGlyphs) {
    const auto render = [](std::optional<double> fill) {
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        IconFonts::paint(painter, QRectF(0, 0, 48, 48), AppIcons::kDefaultActivity, Qt::black, 40, fill);
        return image;
    };
    // Counts pixels darker than mid grey, so faint antialiased edges do not add to the ink.
    const auto darkPixels = [](const QImage &image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) < 128;
        return count;
    };
    const int outlined = darkPixels(render(std::nullopt));
    const int filled = darkPixels(render(1.0));
    const int half = darkPixels(render(0.5));
    EXPECT_GT(outlined, 50);
    EXPECT_GT(filled, outlined + 50);
    // The half-filled glyph has only an upper bound: it may equal the filled one but not have more
    // ink.
    EXPECT_LE(half, filled);
}

TEST(UiScopeTest, ResizingAScaledScopeTellsOnlyWhenASizeAnswerChanges) {
    UiScope scope;
    scope.setScale(2.0);
    scope.resize(1000, 400); // 500 wide inside: compact
    auto *probe = new ProbeWidget(&scope);
    scope.show(); // a hidden widget gets its resize events only when shown
    // Taken after show(), so the resize events delivered on showing are not counted.
    const int before = probe->changes;
    scope.resize(1100, 400); // 550: still compact
    EXPECT_EQ(probe->changes, before);
    scope.resize(1300, 400); // 650: medium now
    EXPECT_EQ(probe->changes, before + 1);
    EXPECT_EQ(probe->sizeClass(), WindowSizeClass::medium);
}
