/*
 * Checks the theme first as data, then as pixels. Colour sets, fades, modes, type sizes, shadow
 * lists and gradients are compared as plain values; shadows are also painted into images, and Qt's
 * own controls are put into a UiScope and grabbed to see whether its theme and scale reach them.
 * The last test catches Qt's warnings while the style sheet is read, through a process-wide
 * message handler that it installs and puts back.
 */
#include "app/theme/app_colors.h"
#include "app/theme/app_gradients.h"
#include "app/theme/app_shadows.h"
#include "app/theme/app_theme.h"
#include "app/theme/fade_level.h"
#include "app/theme/theme_state.h"
#include "shared/widgets/ui_scope.h"
#include "support/color_near.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>

TEST(AppColorsTest, BlackSetIsTheDarkSetWithFourChanges) {
    const AppColors &dark = AppColors::dark();
    const AppColors &black = AppColors::black();
    EXPECT_EQ(black.background, QColor(Qt::black));
    EXPECT_EQ(black.raisedSurface.rgba(), 0xFF181818u);
    // Written as ARGB: alpha 1F is 31 of 255, a white of about 12%.
    EXPECT_EQ(black.gridLine.rgba(), 0x1FFFFFFFu);
    EXPECT_EQ(black.tabBarBackground.rgba(), 0xFF0E0E0Eu);
    // With the four fields put back, the copy must equal the dark set, so a fifth field that
    // differs fails here.
    AppColors rest = black;
    rest.background = dark.background;
    rest.raisedSurface = dark.raisedSurface;
    rest.gridLine = dark.gridLine;
    rest.tabBarBackground = dark.tabBarBackground;
    EXPECT_EQ(rest, dark);
    EXPECT_EQ(AppColors::light().shadow.rgba(), 0x1A000000u);
    EXPECT_EQ(AppColors::dark().surface.rgba(), 0xFF424242u);
}

TEST(AppColorsTest, CompletionColorBlendsTowardsOrange) {
    const AppColors &c = AppColors::light();
    // With nothing to complete there is no colour at all: the result is an empty optional, not a
    // neutral shade.
    EXPECT_FALSE(c.completionColor(0, 0));
    EXPECT_EQ(c.completionColor(3, 3), c.success);
    // More done than planned counts as complete.
    EXPECT_EQ(c.completionColor(5, 3), c.success);
    // The blend starts at 0.2, so even 0 of 4 has a tint of orange, and grows with the share done:
    // 2 of 4 gives 0.2 + 0.8 * 0.5 = 0.6.
    EXPECT_EQ(c.completionColor(0, 4), blendColors(c.surfaceVariant, c.accentOrange, 0.2));
    EXPECT_EQ(c.completionColor(2, 4), blendColors(c.surfaceVariant, c.accentOrange, 0.6));
    // 0.6 of the way from F9 to FF in red, F9 to 95 in green, FB to 00 in blue.
    EXPECT_EQ(c.completionColor(2, 4)->rgba(), qRgba(0xFD, 0xBD, 0x64, 0xFF));
}

TEST(AppColorsTest, SoftFillMovesTowardsTheSurfaceByTheSetsFactor) {
    const QColor blue = QColor::fromRgba(0xFF007AFF);
    // The light set goes 0.78 of the way to white: red from 00 to C7 (0.78 * 255 = 199), green
    // from 7A to E2 (122 + 0.78 * 133 = 226).
    EXPECT_EQ(AppColors::light().softFill(blue).rgba(), qRgba(0xC7, 0xE2, 0xFF, 0xFF));
    EXPECT_EQ(AppColors::dark().softFill(blue), blendColors(blue, AppColors::dark().surface, 0.6));
    // Alpha blends too.
    EXPECT_EQ(blendColors(QColor(0, 0, 0, 0), QColor(0, 0, 0, 255), 0.5).alpha(), 128);
}

TEST(FadeLevelTest, StepsReplaceOnlyTheAlpha) {
    const QColor orange = QColor::fromRgba(0x80FF9500);
    const QColor washed = faded(orange, FadeLevel::wash);
    EXPECT_EQ(washed.rgb(), orange.rgb());
    // The step replaces the colour's own alpha of about a half; multiplying would give 0.075. The
    // tolerance leaves room for an alpha rounded to 8 bits, half a step being about 0.002.
    EXPECT_NEAR(washed.alphaF(), 0.15, 0.003);
    EXPECT_DOUBLE_EQ(alphaOf(FadeLevel::faint), 0.12);
    EXPECT_DOUBLE_EQ(alphaOf(FadeLevel::strong), 0.75);
    EXPECT_DOUBLE_EQ(alphaOf(FadeLevel::heavy), 0.9);
}

TEST(AppThemeTest, ThemesFollowTheChosenModeAndVariant) {
    const AppTheme black = ThemeState{AppThemeMode::dark, "black"}.resolve(false);
    EXPECT_TRUE(black.isDark);
    EXPECT_EQ(black.colors.background, QColor(Qt::black));
    EXPECT_EQ(black.accent.rgba(), 0xFFBF5AF2u);
    // The variant is matched with its case: "Black" is not "black" and falls back to the dark set.
    EXPECT_EQ((ThemeState{AppThemeMode::dark, "Black"}.resolve(false).colors), AppColors::dark());
    // The argument of resolve says whether the system is dark and decides in system mode. An
    // explicit light mode, further down, stays light with a dark system and the black variant.
    EXPECT_EQ((ThemeState{AppThemeMode::system, "black"}.resolve(false).colors), AppColors::light());
    EXPECT_EQ((ThemeState{AppThemeMode::system, "black"}.resolve(true).colors), AppColors::black());
    const AppTheme light = ThemeState{AppThemeMode::light, "black"}.resolve(true);
    EXPECT_FALSE(light.isDark);
    EXPECT_EQ(light.accent.rgba(), 0xFF9747FFu);
    EXPECT_EQ(light.primary.rgba(), 0xFF5E5CE6u);
    EXPECT_EQ(light.text.bodyMedium.color, light.colors.textSecondary);
    EXPECT_EQ(light.text.displayLarge.size, 32);
    EXPECT_EQ(light.components.elevatedButtonFill, light.colors.textPrimary);
    EXPECT_EQ(black.components.elevatedButtonFill.rgba(), 0xFF5E5CE6u);
}

TEST(AppTypographyTest, TitlesFollowTheSizeClass) {
    const AppTextTheme text = AppThemeBuilder::lightTheme().text;
    EXPECT_EQ(AppTypography::pageTitle(text, WindowSizeClass::compact).size, 34);
    EXPECT_EQ(AppTypography::pageTitle(text, WindowSizeClass::medium).size, 38);
    // The whole style is compared here, so compact must leave everything in it as it is, not just
    // the size.
    EXPECT_EQ(AppTypography::titleLarge(text, WindowSizeClass::compact), text.titleLarge);
    EXPECT_EQ(AppTypography::titleLarge(text, WindowSizeClass::expanded).size, 14);
}

TEST(AppShadowsTest, ShadowListsCarryTheirAlphas) {
    EXPECT_NEAR(AppShadows::overlayAdaptive(true)[0].color.alphaF(), 0.4, 0.003);
    EXPECT_NEAR(AppShadows::overlayAdaptive(false)[0].color.alphaF(), 0.15, 0.003);
    EXPECT_EQ(AppShadows::modalAdaptive(false)[0].offset, QPointF(0, 16));
    EXPECT_NEAR(AppShadows::pulseGlow(Qt::red, 1)[0].color.alphaF(), 0.3, 0.003);
    // Called with a colour alone, elevation uses its defaults: 4 down, 20, and no spread.
    EXPECT_EQ(AppShadows::elevation(Qt::black)[0], (BoxShadow{Qt::black, {0, 4}, 20, 0}));
    EXPECT_EQ(AppShadows::dragGlow(Qt::blue)[0].spreadRadius, 2);
}

TEST(AppShadowsTest, ShadowFallsOutsideTheBoxAndFadesAway) {
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&image);
        AppShadows::paint(painter, QRectF(50, 50, 100, 100), 10,
                          AppShadows::elevation(Qt::black, 20, {0, 8}));
    }
    // The box spans 50 to 150 and its shadow, moved 8 down, ends at 158 before blurring. Row 160
    // is two rows past that edge, still strong; row 199 is 41 rows past it, beyond the blur.
    EXPECT_EQ(qAlpha(image.pixel(100, 100)), 0);  // inside the box: untouched
    EXPECT_GT(qAlpha(image.pixel(100, 160)), 20); // just below the box
    EXPECT_EQ(qAlpha(image.pixel(100, 199)), 0);  // far away
}

// A large box's shadow is made from a small one stretched along its straight edges: its corners
// and its edges' fall-off must be those of a box small enough to be blurred whole.
TEST(AppShadowsTest, LargeBoxesCastTheShadowOfTheirCornersAndEdges) {
    const QList<BoxShadow> shadow = AppShadows::elevation(Qt::black, 20, {0, 4});
    const auto shadowOf = [&](QSizeF box, double ratio) {
        // Leaves a margin of 50 on every side for the shadow. All sizes come out whole at both
        // ratios, for instance (88 + 100) * 1.25 = 235, so no rounding shifts one image against
        // the other.
        QImage image((QSizeF(box.width() + 100, box.height() + 100) * ratio).toSize(),
                     QImage::Format_ARGB32_Premultiplied);
        // Set before the painter is made, so the same logical coordinates serve both ratios.
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        AppShadows::paint(painter, QRectF(QPointF(50, 50), box), 12, shadow);
        return image;
    };
    for (const double ratio : {1.0, 1.25}) {
        SCOPED_TRACE(ratio);
        const QImage small = shadowOf({88, 88}, ratio);
        const QImage large = shadowOf({520, 560}, ratio);
        // The amount by which the right and bottom halves of the small image are moved to meet the
        // far corners of the large one. At ratio 1 that is 620 - 188 = 432 across: column 93 is
        // compared with column 93, column 94 with column 526.
        const int offsetX = large.width() - small.width(), offsetY = large.height() - small.height();
        int compared = 0;
        for (int y = 0; y < small.height(); ++y) {
            for (int x = 0; x < small.width(); ++x) {
                // Each quarter of the small box against the same corner of the large one.
                const int lx = x < small.width() / 2 ? x : x + offsetX;
                const int ly = y < small.height() / 2 ? y : y + offsetY;
                // Stops at the first pixel that differs; carrying on could report tens of
                // thousands of them.
                ASSERT_EQ(qAlpha(large.pixel(lx, ly)), qAlpha(small.pixel(x, y))) << x << "," << y;
                ++compared;
            }
        }
        // Along the edges, between the corners, the fall-off of the small box's edge centre.
        for (int y = 0; y < int(50 * ratio); ++y)
            EXPECT_EQ(qAlpha(large.pixel(large.width() / 2, y)), qAlpha(small.pixel(small.width() / 2, y)))
                << y;
        // These columns are the margin left of the box: 0 to 49 at ratio 1, and 0 to 61 at 1.25,
        // where 62.5 is cut to 62.
        for (int x = 0; x < int(50 * ratio); ++x)
            EXPECT_EQ(qAlpha(large.pixel(x, large.height() / 2)), qAlpha(small.pixel(x, small.height() / 2)))
                << x;
        // Guards against an empty image, with which the loops would compare nothing and pass.
        EXPECT_GT(compared, 0);
    }
}

TEST(AppGradientsTest, FadesRunToTransparent) {
    const QRectF rect(0, 0, 10, 20);
    const auto horizontal = AppGradients::horizontalFade(Qt::red, rect);
    EXPECT_EQ(horizontal.finalStop(), QPointF(10, 0));
    EXPECT_EQ(horizontal.stops().last().second.alpha(), 0);
    EXPECT_EQ(AppGradients::verticalFade(Qt::red, rect).finalStop(), QPointF(0, 20));
    const auto progress = AppGradients::dayProgress(AppColors::light(), rect).stops();
    // An assertion, because the lines below index the second stop.
    ASSERT_EQ(progress.size(), 3);
    EXPECT_EQ(progress[1].first, 0.5);
    // rgb() leaves the alpha out, so this fixes the hue of the middle stop and says nothing of its
    // opacity.
    EXPECT_EQ(progress[1].second.rgb(), AppColors::light().accentBlue.rgb());
}

namespace {

// Paints the widget with its children into an image, which needs no visible window. The point is
// in the widget's own coordinates and serves as the pixel position too, which holds at a device
// pixel ratio of 1.
QColor pixelOf(QWidget *widget, QPoint at) {
    return widget->grab().toImage().pixelColor(at);
}

// Each channel within `tolerance`.
} // namespace

TEST(AppThemeTest, QtsOwnControlsShowTheLookInEveryLook) {
    const std::pair<const char *, AppTheme> looks[] = {{"light", AppThemeBuilder::lightTheme()},
                                                       {"dark", AppThemeBuilder::darkTheme()},
                                                       {"black", AppThemeBuilder::blackTheme()}};
    for (const auto &[name, look] : looks) {
        SCOPED_TRACE(name);
        const AppColors &c = look.colors;
        UiScope scope;
        scope.setAttribute(Qt::WA_DontShowOnScreen);
        scope.setTheme(look);
        scope.resize(600, 400);
        auto *button = new QPushButton("Save", &scope);
        auto *edit = new QLineEdit(&scope);
        edit->setGeometry(0, 100, 200, edit->sizeHint().height());
        // Forty lines in a field 120 high overflow it, which makes the scroll bar appear.
        auto *notes = new QPlainTextEdit(QString("line\n").repeated(40), &scope);
        notes->setGeometry(300, 0, 200, 120);
        auto *menu = new QMenu(&scope);
        menu->addAction("Copy");
        menu->addAction("Paste");
        scope.show();
        button->adjustSize();

        // Six pixels in from the left at half height lies inside the fill but before the label;
        // the line edit is likewise sampled near its empty right end.
        EXPECT_TRUE(near(pixelOf(button, {6, button->height() / 2}), look.components.elevatedButtonFill));
        EXPECT_TRUE(near(pixelOf(edit, {edit->width() - 6, edit->height() / 2}), c.surface));
        // The menu is never popped up, so it has to be given its size by hand before it is
        // grabbed.
        menu->adjustSize();
        EXPECT_TRUE(near(pixelOf(menu, {menu->width() / 2, 3}), c.surface));

        // The scroll bar's thumb, half the tertiary text colour over the field.
        QScrollBar *bar = notes->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        // The text is not scrolled, so the thumb sits at the top of the bar. The point is mapped
        // to the scope and the whole scope is grabbed, because the half-transparent thumb must be
        // seen over the field beneath it.
        const QPoint thumb = bar->mapTo(&scope, QPoint(bar->width() / 2, 8));
        EXPECT_TRUE(
            near(scope.grab().toImage().pixelColor(thumb), blendColors(c.surface, c.textTertiary, 0.5)));

        QToolTip::showText(button->mapToGlobal(QPoint(4, 4)), "Hide panel", button);
        QWidget *tip = nullptr;
        // The tip's class is private to Qt, so its window is found by class name among the
        // top-level widgets.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->inherits("QTipLabel") && window->isVisible()) tip = window;
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(near(pixelOf(tip, {tip->width() / 2, 2}), c.panelSurface)) << "not the default yellow";
        EXPECT_EQ(tip->font().family(), AppTypography::kTextFamily);
        QToolTip::hideText();
    }
}

TEST(AppThemeTest, QtsOwnControlsGrowWithTheInterfaceScale) {
    const auto buttonIn = [](double scale) {
        UiScope scope;
        scope.setTheme(AppThemeBuilder::lightTheme());
        scope.setScale(scale);
        auto *button = new QPushButton("Save", &scope);
        // The style sheet sets font and padding when a widget is polished, normally at its first
        // show. This button is never shown, so it is polished before it is measured.
        button->ensurePolished();
        return std::pair(button->sizeHint().height(), QFontInfo(button->font()).pixelSize());
    };
    const auto [height, font] = buttonIn(1.0);
    const auto [scaledHeight, scaledFont] = buttonIn(1.25);
    EXPECT_GE(height, 40) << "padding 12 above and below a 14-pixel label";
    // Padding and font are rounded separately, so the height may miss the exact product by a pixel
    // or two.
    EXPECT_NEAR(scaledHeight, height * 1.25, 2);
    EXPECT_EQ(font, 14);
    // 14 * 1.25 = 17.5, rounded up.
    EXPECT_EQ(scaledFont, 18);
}

TEST(AppThemeTest, AScaledScopeBuiltApartTakesTheLookOfTheWindowItJoins) {
    UiScope window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.setTheme(AppThemeBuilder::blackTheme());
    window.resize(400, 300);
    window.show();
    // A page builds its own scaled scope before the router puts it into the window.
    auto *page = new QWidget;
    auto *scaled = new UiScope(page);
    scaled->setScale(1.25);
    auto *button = new QPushButton("Save", scaled);
    button->move(10, 10);
    // The nested scope was built without a window above it and could not know the black look then,
    // so joining the window has to bring it. The button is sized afterwards, under the look it
    // ends up with.
    window.setContent(page);
    scaled->resize(200, 100);
    button->adjustSize();
    EXPECT_TRUE(near(pixelOf(button, {8, button->height() / 2}),
                     AppThemeBuilder::blackTheme().components.elevatedButtonFill));
}

namespace {
// Global because a Qt message handler is a plain function and cannot capture a list of its own.
QStringList g_warnings;
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type == QtWarningMsg) g_warnings.append(message);
}
} // namespace

TEST(AppThemeTest, StyleSheetParses) {
    g_warnings.clear();
    const auto previous = qInstallMessageHandler(collectWarnings);
    QWidget host;
    host.setStyleSheet(AppThemeBuilder::blackTheme().styleSheet(1.25));
    auto *edit = new QLineEdit(&host);
    auto *button = new QPushButton("OK", &host);
    // Qt reads the sheet when it polishes a widget, and nothing here is shown, so all three are
    // polished by hand while the handler is in place.
    host.ensurePolished();
    edit->ensurePolished();
    button->ensurePolished();
    // Put back before the check, so a failure there cannot leave the collector installed for later
    // tests.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join('\n').toStdString();
}
