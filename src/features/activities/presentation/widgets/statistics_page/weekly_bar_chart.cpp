/*
 * Draws up to seven day columns whose filled bars ease from one set of heights to the next.
 * setWeek and setPlay both lead to retarget, which stores start and target heights and starts the
 * animation; its ticks repaint, and paintEvent asks shownHeight for the value in between. Clicks
 * and arrow keys only emit daySelected: the marked day changes when setWeek is called with it.
 */
#include "features/activities/presentation/widgets/statistics_page/weekly_bar_chart.h"

#include "shared/utils/easing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr double kBarWidth = 12;
constexpr double kRadius = 4;
constexpr double kGap = 6;
constexpr double kLabelHeight = 16;
} // namespace

WeeklyBarChart::WeeklyBarChart(QWidget *parent) : KitWidget(parent), m_grow(std::chrono::milliseconds(500)) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&m_grow, &AnimationController::ticked, this, qOverload<>(&QWidget::update));
    connect(&m_grow, &AnimationController::finished, this, qOverload<>(&QWidget::update));
}

double WeeklyBarChart::targetHeight(const DayStats &day) {
    if (day.planned().isEmpty()) return 0;
    // With something planned, a fraction of 0 still gives 6, 0.5 gives 52 and 1 gives 104, so a
    // planned day without progress differs from an empty one.
    return std::clamp(day.fraction() * kBarArea, kMinimumFill, kBarArea);
}

void WeeklyBarChart::setWeek(const RangeStats &week, QDate selected) {
    m_days = week.days();
    m_selected = selected;
    retarget();
}

void WeeklyBarChart::setPlay(bool play) {
    if (play == m_play) return;
    m_play = play;
    retarget();
}

double WeeklyBarChart::shownHeight(int index) const {
    if (index < 0 || index >= 7) return 0;
    return Easing::lerp(m_from[size_t(index)], m_to[size_t(index)], Easing::kEaseOutCubic(m_grow.value()));
}

void WeeklyBarChart::retarget() {
    // Each bar continues from where it is drawn now.
    std::array<double, 7> shown{};
    // Read before m_from and m_to are replaced, since shownHeight blends those two arrays; reading
    // later would make the bars jump.
    for (int i = 0; i < 7; ++i)
        shown[size_t(i)] = shownHeight(i);
    std::array<double, 7> target{};
    // Places beyond the end of the list keep a target of 0. Until play is on all targets are 0,
    // which equals the initial m_to, so nothing moves yet.
    for (int i = 0; i < 7 && i < m_days.size(); ++i)
        target[size_t(i)] = m_play ? targetHeight(m_days[i]) : 0;
    // With unchanged heights a running animation goes on undisturbed, but the dates or the
    // selected day may differ, hence the repaint.
    if (target == m_to) {
        update();
        return;
    }
    m_from = shown;
    m_to = target;
    m_grow.forward();
    update();
}

QSize WeeklyBarChart::sizeHint() const {
    return QSize(ipx(7 * 32), ipx(kBarArea + kGap + 2 * kLabelHeight));
}

void WeeklyBarChart::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &c = colors();
    const double column = width() / 7.0;
    const auto texts = l10n();
    const QStringList names = texts->weekdayShortNames();
    for (int i = 0; i < m_days.size() && i < 7; ++i) {
        const DayStats &day = m_days[i];
        const double centre = (i + 0.5) * column;
        const QRectF track(centre - px(kBarWidth) / 2, 0, px(kBarWidth), px(kBarArea));
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.hoverFill);
        painter.drawRoundedRect(track, px(kRadius), px(kRadius));
        if (!day.planned().isEmpty()) {
            const double height = px(shownHeight(i));
            painter.setBrush(day.isComplete() ? c.success : c.accentOrange);
            painter.drawRoundedRect(QRectF(track.left(), track.bottom() - height, track.width(), height),
                                    px(kRadius), px(kRadius));
        }
        const bool selected = day.date() == m_selected;
        QFont font = fontFor(theme().text.labelSmall);
        font.setWeight(selected ? QFont::Bold : QFont::Medium);
        painter.setFont(font);
        const double labelTop = px(kBarArea + kGap);
        painter.setPen(selected ? c.textPrimary : c.textTertiary);
        // dayOfWeek() counts from 1 for Monday, the list from 0; value() gives an empty string if
        // the list is too short.
        painter.drawText(QRectF(i * column, labelTop, column, px(kLabelHeight)), Qt::AlignCenter,
                         names.value(day.date().dayOfWeek() - 1));
        painter.setPen(selected ? c.accentOrange : c.textTertiary);
        painter.drawText(QRectF(i * column, labelTop + px(kLabelHeight), column, px(kLabelHeight)),
                         Qt::AlignCenter, QString::number(day.date().day()));
    }
}

void WeeklyBarChart::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || m_days.isEmpty() || width() <= 0) return;
    // At width 350 a column is 50 wide, so x = 120 gives 2.4, cut to 2. The clamp is needed
    // because a press can be released outside the widget and the list can hold fewer than seven
    // days.
    const int index = std::clamp(int(event->position().x() / (width() / 7.0)), 0, int(m_days.size()) - 1);
    emit daySelected(m_days[index].date());
}

void WeeklyBarChart::keyPressEvent(QKeyEvent *event) {
    if (m_selected.isValid() && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        emit daySelected(m_selected.addDays(event->key() == Qt::Key_Left ? -1 : 1));
        return;
    }
    KitWidget::keyPressEvent(event);
}
