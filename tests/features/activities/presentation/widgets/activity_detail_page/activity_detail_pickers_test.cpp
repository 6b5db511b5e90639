// The desktop pickers' menus as painted: a 10 px dot in each priority's colour, status icons in
// their status's colour, the other icons in the menu's grey, every icon 18 px.
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_pickers.h"

#include "app/theme/app_theme.h"
#include "app/theme/fade_level.h"
#include "core/clock/manual_clock.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_icons.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_enum_marks.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_picker_sheet.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"
#include "support/color_near.h"
#include "support/strongest_ink.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using test_support::colorDistance;
using test_support::strongestInk;

namespace {

// A pixel this far from the panel's fill counts as painted.
constexpr int kInk = 60;

// The bounds of what is painted in `area` of `image`, away from `background`.
QRect inkBounds(const QImage &image, QRect area, QColor background) {
    // A null QRect adds nothing to a union, so the first painted pixel becomes the bounds and
    // later ones widen them. An area without ink leaves them null, with a size of 0 by 0.
    QRect bounds;
    // QRect's bottom() and right() are the last row and column inside it, so both loops include
    // them. The area has to lie within the image.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (colorDistance(image.pixelColor(x, y), background) > kInk) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The same glyph painted alone at `size` px, measured the same way.
QSize glyphInk(AppIcon icon, double size, QColor color, QColor background) {
    // The canvas leaves background on each side of the glyph's box, which at 18 px runs from 8 to
    // 26, so the image's edge does not cut the measured ink.
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    IconFonts::paint(painter, QRectF(8, 8, size, size), icon, color, size);
    painter.end();
    return inkBounds(image, image.rect(), background).size();
}

// A leading mark as the picker should draw it: an icon, or a dot when there is none.
struct Mark {
    std::optional<AppIcon> icon;
    QColor color;
};

class ActivityDetailPickersMenuTest : public testing::Test {
protected:
    // The manual clock is installed before the page is shown or a menu opened, so that their
    // animations run on the test's time.
    void SetUp() override {
        AnimationClock::set(&clock);
        scope.setTheme(AppThemeBuilder::lightTheme());
        scope.resize(1200, 800);
        page = new QWidget;
        scope.setContent(page);
        scope.show();
    }
    // The clock is a member and dies after TearDown, so the global pointer to it is cleared first.
    void TearDown() override { AnimationClock::set(nullptr); }

    // Moves the opening animation on by 200 ms, then takes the host's last entry, the one opened
    // most recently. The result is null when there is no entry or the last one is not an
    // AnchoredMenu.
    AnchoredMenu *openMenu() {
        clock.advance(200ms);
        const auto entries = OverlayHost::of(page)->entries();
        return entries.isEmpty() ? nullptr : qobject_cast<AnchoredMenu *>(entries.last());
    }

    ManualClock clock;
    UiScope scope;
    QWidget *page = nullptr;
};

// Each case opens one picker, grabs its menu as an image and compares the start of each listed row
// with the expected mark. Colours come from the same theme the page uses, so the test follows a
// change of palette.
TEST_F(ActivityDetailPickersMenuTest, MarksHaveTheirColoursAndSizes) {
    using namespace ActivityDetailPickers;
    const AppColors &colors = UiScope::themeFor(page).colors;
    const QPointF anchor = page->mapToGlobal(QPointF(200, 100));
    // A generic lambda, so one do-nothing callback fits all five pickers whatever type of choice
    // they report.
    const auto ignore = [](auto) {};
    struct Case {
        const char *name;
        std::function<void()> open;
        QList<Mark> marks;
    };
    const auto status = [&](ActivityStatus s) {
        return Mark{ActivityEnumMarks::statusIcon(s), ActivityEnumMarks::statusColor(s, colors)};
    };
    const auto priority = [&](ActivityPriority p) {
        return Mark{std::nullopt, ActivityEnumMarks::priorityColor(p, colors)};
    };
    const auto grey = [&](AppIcon icon) { return Mark{icon, colors.textSecondary}; };
    QList<Mark> periodicities;
    // Counts from 0 through custom, so the enumerators have to be consecutive and the menu's rows
    // in the same order.
    for (int i = 0; i <= int(ActivityPeriodicity::custom); ++i)
        periodicities << grey(ActivityEnumMarks::periodicityIcon(static_cast<ActivityPeriodicity>(i)));
    // Nine rows are expected: the crossed-out bell first, then eight ringing bells.
    QList<Mark> reminders{grey(ActivityDetailIcons::kBellOff)};
    for (int i = 0; i < 8; ++i)
        reminders << grey(ActivityDetailIcons::kBellRinging);
    const Case cases[] = {
        {"priority",
         [&] { showActivityPriorityPicker(page, anchor, ActivityPriority::medium, ignore); },
         {priority(ActivityPriority::low), priority(ActivityPriority::medium),
          priority(ActivityPriority::high), priority(ActivityPriority::critical)}},
        {"status",
         [&] { showActivityStatusPicker(page, anchor, ActivityStatus::inProgress, ignore); },
         {status(ActivityStatus::notStarted), status(ActivityStatus::inProgress),
          status(ActivityStatus::completed)}},
        {"type",
         [&] { showActivityTypePicker(page, anchor, ActivityType::task, ignore); },
         {grey(ActivityEnumMarks::typeMenuIcon(ActivityType::task)),
          grey(ActivityEnumMarks::typeMenuIcon(ActivityType::event)),
          grey(ActivityEnumMarks::typeMenuIcon(ActivityType::habit))}},
        {"periodicity",
         [&] { showActivityPeriodicityPicker(page, anchor, ActivityPeriodicity::none, ignore); },
         periodicities},
        {"reminder", [&] { showActivityNotificationPicker(page, anchor, 15, ignore); }, reminders},
    };
    const QColor surface = colors.panelSurface;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        AnchoredMenu *menu = openMenu();
        ASSERT_NE(menu, nullptr);
        // Row rectangles are in the menu's own coordinates, as is the grabbed image, so they index
        // its pixels directly as long as one logical pixel is one image pixel.
        const QImage image = menu->grab().toImage();
        for (int row = 0; row < c.marks.size(); ++row) {
            SCOPED_TRACE(row);
            const Mark &mark = c.marks[row];
            // The mark starts 16 px into the row (inset and padding); its label 8 px after it.
            const QRect rowRect = menu->rowRect(row).toRect();
            // Begins 4 px before the mark and stops short of the label. An 18 px icon covers 16 to
            // 34 and its label starts at 42, while the strip ends at 38; a 10 px dot ends at 26
            // and its label starts at 34, while the strip ends at 29.
            const QRect lead(rowRect.left() + 12, rowRect.top(), mark.icon ? 26 : 17, rowRect.height());
            if (!mark.icon) {
                // Smoothed edges may or may not count as ink, hence the 1 px tolerance on the
                // size. The colour is read at the centre, where the dot is solid.
                const QRect dot = inkBounds(image, lead, surface);
                EXPECT_NEAR(dot.width(), 10, 1);
                EXPECT_NEAR(dot.height(), 10, 1);
                EXPECT_TRUE(near(image.pixelColor(dot.center()), mark.color));
                continue;
            }
            EXPECT_TRUE(near(strongestInk(image, lead, surface), mark.color, 6));
            const QSize ink = inkBounds(image, lead, surface).size();
            // A glyph's ink is smaller than its box by an amount that differs per icon, so the
            // size is judged against the same glyph painted alone.
            const QSize at18 = glyphInk(*mark.icon, 18, mark.color, surface);
            const QSize at16 = glyphInk(*mark.icon, 16, mark.color, surface);
            // If both sizes left the same ink, the comparison below could not tell an 18 px icon
            // from a 16 px one.
            ASSERT_NE(at18, at16);
            // Both sides are whole pixels, so a tolerance of 0.5 demands equality.
            EXPECT_NEAR(ink.width(), at18.width(), 0.5);
            EXPECT_NEAR(ink.height(), at18.height(), 0.5);
        }
        // Lets the menu finish closing before the next case, because openMenu() takes the last
        // entry it finds.
        menu->dismiss();
        clock.advance(200ms);
    }
}

} // namespace

// The compact sheet's handle is the kit's: the tertiary text colour at the soft step, in each look.
TEST(ActivityPickerSheetTest, ItsHandleIsTheKitsHandle) {
    for (const AppTheme &theme : {AppThemeBuilder::lightTheme(), AppThemeBuilder::darkTheme()}) {
        UiScope scope;
        scope.setTheme(theme);
        scope.resize(360, 300);
        scope.setContent(new ActivityPickerSheet("Status", {{.label = "Done"}}, {}));
        const QImage picture = scope.grab().toImage();
        const QColor bar = faded(theme.colors.textTertiary, FadeLevel::soft);
        const QColor ground = theme.colors.background;
        const double a = bar.alphaF();
        // The faded colour is translucent, so the expected pixel is blended by hand over the
        // sheet's background: a channel of 0.4 at alpha 0.5 over 1.0 gives 0.4 * 0.5 + 1.0 * 0.5 =
        // 0.7.
        const QColor expected = QColor::fromRgbF(float(bar.redF() * a + ground.redF() * (1 - a)),
                                                 float(bar.greenF() * a + ground.greenF() * (1 - a)),
                                                 float(bar.blueF() * a + ground.blueF() * (1 - a)));
        // 180 is the middle of the 360 px width, and 10 px down lies within the handle.
        EXPECT_TRUE(near(picture.pixelColor(180, 10), expected));
    }
}
