// Gallery scenes of the timeline: the layers at three vertical scrolls with both clocks, and
// every state of the item pill.
#include "gallery.h"

#include "core/clock/manual_clock.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/timeline/block/timeline_pill_card.h"
#include "shared/widgets/timeline/timeline_canvas.h"
#include "shared/widgets/timeline/timeline_metrics.h"
#include "shared/widgets/ui_scope.h"

#include <QPainter>

using namespace std::chrono_literals;
using Gallery::sample;

namespace {

// One pill on the sample timeline. Hours are fractions of a day's clock, so 13.5 with a length of
// 1 means 13:30 to 14:30, and `row` counts down from 0 below the band. The titles point at string
// literals, so copies of the item can be kept for later painting.
struct GalleryItem {
    double startHour;
    double hours;
    int row;
    const char *english;
    const char *russian;
    QColor color;
    bool completed = false;
};

// Gives the hour labels the same language as the titles, with English for anything but Russian.
QString localeName(const QWidget *context) {
    return Gallery::isRussian(context) ? QStringLiteral("ru_RU") : QStringLiteral("en_US");
}

Gallery::Scene timelineScene(const char *name, double scrollY, TimeFormat format) {
    return {
        QString::fromLatin1(name), {1100, 420}, [scrollY, format](UiScope &scope) {
            // Read once and captured by the painter, so the now line and the progress of the pills
            // agree on every repaint.
            const QDateTime now = Gallery::clock().now();
            auto *canvas = new TimelineCanvas;
            // The canvas joins the scope first, because its language and theme are asked for
            // through the canvas below.
            scope.setContent(canvas);
            // The first 2 is repeated in the calls to xOf below, so the two have to change
            // together.
            canvas->setDays(now.date(), 2, 2);
            canvas->setHourLabels(TimelineCanvas::hourLabels(format, localeName(canvas)));
            // Room for ten rows of 46, more than the five in use. That makes the content taller
            // than the 420 high scene, so there is something to scroll vertically.
            canvas->setContentHeight(TimelineMetrics::kBandBottom + 10 * 46);
            canvas->setNow(now);
            const AppColors colors = UiScope::themeFor(canvas).colors;
            const std::vector<GalleryItem> items = {
                {9, 1.5, 0, "Standup", "Планёрка", colors.accentBlue, true},
                {10, 0.25, 1, "Vitamins", "Витамины", colors.success},
                {11, 3, 2, "Write the quarterly report", "Написать квартальный отчёт", colors.accentOrange},
                {13.5, 1, 0, "Lunch with Anna", "Обед с Анной", colors.accentPurple},
                {14, 2, 3, "Deep work", "Глубокая работа", colors.accentOrange},
                {16.5, 0.5, 1, "Call the bank", "Позвонить в банк", colors.accentBlue},
                {18, 1, 4, "Evening run", "Вечерняя пробежка", colors.success},
                {21, 2.5, 0, "Read", "Чтение", colors.accentPurple},
            };
            // The canvas keeps this function and calls it on later paints, so the items and the
            // time are captured by copy, not by reference to locals.
            canvas->setItemPainter([items, canvas, now](QPainter &painter, const QRectF &) {
                const AppColors &c = UiScope::themeFor(canvas).colors;
                for (const GalleryItem &item : items) {
                    const double x = TimelineMetrics::xOf(2, 0, item.startHour);
                    // Rows are 46 apart and pills 36 high, which leaves a gap of 10. Row 2 starts
                    // 102 below the band.
                    const QRectF box(x, TimelineMetrics::kBandBottom + 10 + item.row * 46,
                                     item.hours * TimelineMetrics::kHourWidth, 36);
                    // Milliseconds to fractional hours: 13:30 is 48,600,000 ms, or 13.5.
                    const double nowHours = now.time().msecsSinceStartOfDay() / 3'600'000.0;
                    std::optional<double> progress;
                    // Both comparisons are strict, so an item that is just starting, is over or
                    // lies ahead has no progress at all, which differs from a progress of 0.
                    if (nowHours > item.startHour && nowHours < item.startHour + item.hours) {
                        // For the report, 11 to 14, a time of 12:30 gives 1.5 / 3 = 0.5.
                        progress = (nowHours - item.startHour) / item.hours;
                    }
                    // The card is built anew for every paint. Of the sample items, the one
                    // starting at 21 is past the limit of 20 and is drawn flipped.
                    TimelinePillCard{.title = sample(canvas, item.english, item.russian),
                                     .icon = AppIcons::kDefaultActivity,
                                     .color = item.color,
                                     .flipped = item.startHour > 20,
                                     .isCompleted = item.completed,
                                     .progress = progress}
                        .paint(painter, box, c);
                }
            });
            // Puts 08:30 at the left edge, half an hour before the first item; `scrollY` is what
            // differs between the layer scenes.
            canvas->setScroll(TimelineMetrics::xOf(2, 0, 8.5), scrollY);
            Gallery::advance(&scope, 500ms);
        }};
}

// Every state of the pill, one per row, with its checkbox where the host would show it.
class PillStates final : public KitWidget {
public:
    using KitWidget::KitWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // Filled before scaling, since rect() is already in widget pixels.
        painter.fillRect(rect(), colors().background);
        // From here on, positions and sizes are in unscaled units.
        painter.scale(scale(), scale());
        const QColor blue = colors().accentBlue;
        const QColor orange = colors().accentOrange;
        const QString longTitle =
            sample(this, "A title far too long to fit into three hundred pixels of the row so it is cut",
                   "Очень длинное название, которое не помещается в триста пикселей строки");
        // Pairs a card with the width to draw it at, as the card does not hold its own size.
        struct Row {
            TimelinePillCard card;
            double width;
        };
        const QString title = sample(this, "Design review", "Обзор дизайна");
        const Row rows[] = {
            {{.title = title, .icon = AppIcons::kDefaultActivity, .color = blue}, 220},
            {{.title = title, .icon = AppIcons::kDefaultActivity, .color = blue, .isHovered = true}, 220},
            {{.title = title, .icon = AppIcons::kDefaultActivity, .color = blue, .isCompleted = true}, 220},
            {{.title = title, .icon = AppIcons::kDefaultActivity, .color = orange, .progress = 0.25}, 220},
            {{.title = title, .icon = AppIcons::kDefaultActivity, .color = orange, .isRelated = true}, 220},
            {{.title = title,
              .icon = AppIcons::kDefaultActivity,
              .color = orange,
              .isRelated = true,
              .isSelected = true},
             220},
            {{.title = title, .icon = AppIcons::kDefaultActivity, .color = blue, .isHovered = true}, 12.5},
            {{.title = longTitle, .icon = AppIcons::kDefaultActivity, .color = blue}, 120},
            {{.title = title,
              .icon = AppIcons::kDefaultActivity,
              .color = orange,
              .flipped = true,
              .isHovered = true},
             60},
            {{.title = title, .icon = AppIcons::kSchool, .color = blue, .isSelected = true, .plain = true},
             220},
        };
        // Ten rows of 46 starting at 16 put the last pill at 430 to 466, inside the scene's height
        // of 480. Another row needs a taller scene.
        double y = 16;
        for (const Row &row : rows) {
            // Ordinary pills share a left edge at 60. A flipped one is aligned by its right edge
            // at 420 instead, so the 60 wide pill starts at 360 with free space to its left.
            const double left = row.card.flipped ? 420 - row.width : 60;
            row.card.paint(painter, QRectF(left, y, row.width, 36), colors());
            y += 46;
        }
    }
};

// The names carry the vertical scroll and the clock format, and have to be kept in step with the
// arguments. The pill scene creates its widget inside the callback because this list is built
// before QApplication exists.
const bool kTimelineScenesRegistered = Gallery::addScenes({
    timelineScene("timeline-sy0-24h", 0, TimeFormat::h24),
    timelineScene("timeline-sy45-12h", 45, TimeFormat::h12),
    timelineScene("timeline-sy90-24h", 90, TimeFormat::h24),
    timelineScene("timeline-sy0-12h", 0, TimeFormat::h12),
    {QStringLiteral("timeline-pills"), {520, 480}, [](UiScope &scope) { scope.setContent(new PillStates); }},
});

} // namespace
