/*
 * Paints the header of the day itself and leaves the figures to a child DayStatsPanel placed below
 * it. The rect methods are shared by painting and mouse handling, so what is drawn and what reacts
 * cannot drift apart. The card never changes its own day: arrows, link and keys only emit
 * daySelected, and the host answers by calling setDay.
 */
#include "features/activities/presentation/widgets/statistics_page/day_summary_card.h"

#include "core/settings/date_format_helper.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/stats/day_stats_panel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr double kArrow = 28;
constexpr double kTitleHeight = 26;
constexpr double kTodayHeight = 18;
constexpr double kDividerGap = 8;
constexpr double kPanelGap = 12;
} // namespace

// StrongFocus lets Tab or a click bring the keys to keyPressEvent; the fixed vertical policy makes
// the height of sizeHint() binding in a layout.
DaySummaryCard::DaySummaryCard(QWidget *parent) : KitWidget(parent), m_panel(new DayStatsPanel(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_panel->setMaxItems(8);
    m_panel->setRingSize(60);
}

void DaySummaryCard::setDay(QDate day, QDate today, const QList<Activity> &activities,
                            const QList<ActivityException> &exceptions,
                            std::shared_ptr<const ActivityStatsIndex> index) {
    m_day = day;
    m_today = today;
    m_panel->setDay(day, activities, exceptions, std::move(index));
    // Placed only after the panel has its new day, because its height is asked from it again here.
    placePanel();
    updateGeometry();
    update();
}

void DaySummaryCard::setPlay(bool play) {
    m_panel->setAnimate(play);
}

QString DaySummaryCard::title() const {
    QString text = DateFormatHelper::format(m_day.startOfDay(), u"EEEE, d MMMM", locale().name());
    // Some locales write weekdays in lower case; the empty check keeps text[0] within range.
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

double DaySummaryCard::headerHeight() const {
    // The link's line counts even while the link is hidden, so the panel does not jump between
    // today and other days: 26 + 2 + 18 = 46 before scaling.
    return px(kTitleHeight + 2 + kTodayHeight);
}

QRectF DaySummaryCard::previousRect() const {
    return QRectF(0, (px(kTitleHeight) - px(kArrow)) / 2, px(kArrow), px(kArrow));
}

QRectF DaySummaryCard::nextRect() const {
    return QRectF(width() - px(kArrow), (px(kTitleHeight) - px(kArrow)) / 2, px(kArrow), px(kArrow));
}

QRectF DaySummaryCard::todayRect() const {
    return QRectF(width() / 2.0 - px(40), px(kTitleHeight + 2), px(80), px(kTodayHeight));
}

QSize DaySummaryCard::sizeHint() const {
    // The same sum as in placePanel(), and the two must stay equal or the panel is cut off or
    // leaves a gap. At a scale of one the panel starts at 46 + 8 + 1 + 12 = 67.
    const double below = px(kDividerGap) + 1 + px(kPanelGap);
    return QSize(ipx(240),
                 int(headerHeight() + below + m_panel->heightForWidth(std::max(width(), ipx(240)))));
}

void DaySummaryCard::placePanel() {
    const int top = int(headerHeight() + px(kDividerGap) + 1 + px(kPanelGap));
    m_panel->setGeometry(0, top, width(), m_panel->heightForWidth(width()));
}

void DaySummaryCard::resizeEvent(QResizeEvent *) {
    placePanel();
}

void DaySummaryCard::environmentChanged() {
    placePanel();
    updateGeometry();
    update();
}

void DaySummaryCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &c = colors();
    for (const auto &[box, icon] : {std::pair{previousRect(), AppIcons::kChevronLeft},
                                    std::pair{nextRect(), AppIcons::kChevronRight}}) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.chipFill);
        painter.drawEllipse(box);
        IconFonts::paint(painter, box, icon, c.textPrimary, px(16));
    }
    QFont font = fontFor(theme().text.titleMedium);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(c.textPrimary);
    // Kept clear of both arrows; a card narrower than the two of them gets an empty box, not a
    // negative width.
    const QRectF titleBox(px(kArrow), 0, std::max(0.0, width() - 2 * px(kArrow)), px(kTitleHeight));
    painter.drawText(titleBox, Qt::AlignCenter,
                     painter.fontMetrics().elidedText(title(), Qt::ElideRight, int(titleBox.width())));
    if (showsTodayLink()) {
        QFont link = fontFor(theme().text.labelSmall);
        link.setWeight(QFont::DemiBold);
        painter.setFont(link);
        painter.setPen(c.accentOrange);
        painter.drawText(todayRect(), Qt::AlignCenter, l10n()->today());
    }
    painter.fillRect(QRectF(0, headerHeight() + px(kDividerGap), width(), 1), c.border);
}

void DaySummaryCard::mouseReleaseEvent(QMouseEvent *event) {
    // Before the first setDay the day is invalid and there is nothing to step from.
    if (event->button() != Qt::LeftButton || !m_day.isValid()) return;
    const QPointF at = event->position();
    if (previousRect().contains(at)) {
        emit daySelected(m_day.addDays(-1));
    } else if (nextRect().contains(at)) {
        // The link's area reacts only while the link is painted.
        emit daySelected(m_day.addDays(1));
    } else if (showsTodayLink() && todayRect().contains(at)) {
        emit daySelected(m_today);
    }
}

void DaySummaryCard::keyPressEvent(QKeyEvent *event) {
    // Without a day the key goes to the base class and is not swallowed.
    if (!m_day.isValid()) return KitWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Left:
        emit daySelected(m_day.addDays(-1));
        return;
    case Qt::Key_Right:
        emit daySelected(m_day.addDays(1));
        return;
    case Qt::Key_Home:
        emit daySelected(m_today);
        return;
    default:
        KitWidget::keyPressEvent(event);
    }
}
