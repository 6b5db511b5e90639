#include "features/search/presentation/widgets/search_results_view.h"

#include "app/theme/fade_level.h"
#include "shared/widgets/argb_color.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/text_lines.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

namespace {
constexpr double kListPadding = 4;
constexpr double kRowHeight = 60;
constexpr double kSide = 16;
constexpr double kLeading = 36;
constexpr double kButton = 32;
constexpr double kDot = 8;
constexpr QRgb kStarAmber = 0xFFFFC107;
constexpr AppIcon kHabit = AppIcon::round(0xE040);
constexpr AppIcon kTask = AppIcon::round(0xE92D);
constexpr AppIcon kEvent = AppIcon::round(0xE878);
constexpr AppIcon kArticle = AppIcon::round(0xEF42);
constexpr AppIcon kTagSymbol = AppIcon::symbol(0xF500);
constexpr AppIcon kOpenInNew = AppIcon::round(0xE89E);
constexpr AppIcon kMyLocation = AppIcon::round(0xE55C);
constexpr AppIcon kStar = AppIcon::round(0xE838);
constexpr AppIcon kAlarm = AppIcon::symbol(0xE855);
constexpr AppIcon kSchool = AppIcon::filled(0xE80C);
constexpr AppIcon kSearchOff = AppIcon::round(0xEA76);

AppIcon typeIcon(ActivityType type) {
    switch (type) {
    case ActivityType::habit:
        return kHabit;
    case ActivityType::task:
        return kTask;
    case ActivityType::event:
        return kEvent;
    }
    return kTask;
}
} // namespace

SearchResultsView::SearchResultsView(SearchContext context, bool showsLocate, QWidget *parent)
    : KitWidget(parent), m_context(context), m_showsLocate(showsLocate) {
    setObjectName(QStringLiteral("SearchResultsView"));
    setMouseTracking(true);
}

void SearchResultsView::setRows(QList<SearchResultRow> rows, bool queryIsEmpty, Texts texts) {
    m_rows = std::move(rows);
    m_queryIsEmpty = queryIsEmpty;
    m_texts = std::move(texts);
    // A new list starts without a highlight; Down picks its first row.
    m_highlighted = -1;
    m_hovered = -1;
    relayout();
    updateGeometry();
    update();
}

void SearchResultsView::setOnPanelSurface(bool onPanelSurface) {
    if (onPanelSurface == m_onPanelSurface) return;
    m_onPanelSurface = onPanelSurface;
    setAttribute(Qt::WA_OpaquePaintEvent, onPanelSurface);
    // A new list, whatever its length, only repaints what shows; a change of width relayouts
    // every row (resizeEvent).
    setAttribute(Qt::WA_StaticContents, onPanelSurface);
    update();
}

void SearchResultsView::relayout() {
    m_rowTops.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        m_rowTops.append(ipx(kListPadding + i * kRowHeight));
}

QSize SearchResultsView::sizeHint() const {
    if (m_rows.isEmpty()) return QSize(ipx(320), ipx(200));
    return QSize(ipx(320), ipx(2 * kListPadding + m_rows.size() * kRowHeight));
}

QRect SearchResultsView::rowRect(int row) const {
    if (row < 0 || row >= m_rowTops.size()) return {};
    return QRect(0, m_rowTops[row], width(), ipx(kRowHeight));
}

QRectF SearchResultsView::openButtonRect(int row) const {
    const QRect r = rowRect(row);
    if (r.isNull() || !std::holds_alternative<Activity>(m_rows[row].hit)) return {};
    return QRectF(r.right() - px(kSide + kButton), r.center().y() - px(kButton) / 2, px(kButton),
                  px(kButton));
}

QRectF SearchResultsView::locateButtonRect(int row) const {
    if (!m_showsLocate) return {};
    const QRectF open = openButtonRect(row);
    if (open.isNull()) return {};
    return open.translated(-px(kButton), 0);
}

int SearchResultsView::rowAt(QPointF point) const {
    for (int i = 0; i < m_rowTops.size(); ++i)
        if (rowRect(i).contains(point.toPoint())) return i;
    return -1;
}

QWidget *SearchResultsView::scrollParent() const {
    QWidget *viewport = parentWidget();
    return viewport ? viewport->parentWidget() : nullptr;
}

void SearchResultsView::moveHighlight(int step) {
    if (m_rows.isEmpty()) return;
    const int next = m_highlighted < 0 ? (step > 0 ? 0 : int(m_rows.size()) - 1)
                                       : std::clamp(m_highlighted + step, 0, int(m_rows.size()) - 1);
    m_highlighted = next;
    if (auto *area = qobject_cast<QScrollArea *>(scrollParent())) {
        const QRect r = rowRect(next);
        area->ensureVisible(r.center().x(), r.center().y(), 0, r.height() / 2 + ipx(kListPadding));
    }
    update();
}

void SearchResultsView::activateHighlighted() {
    if (m_rows.isEmpty()) return;
    emit activated(m_highlighted < 0 ? 0 : m_highlighted, Action::select);
}

void SearchResultsView::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    relayout();
    if (event->oldSize().width() != width()) update();
}

void SearchResultsView::mouseMoveEvent(QMouseEvent *event) {
    const int row = rowAt(event->position());
    if (row != m_hovered) {
        m_hovered = row;
        update();
    }
}

void SearchResultsView::leaveEvent(QEvent *) {
    m_hovered = -1;
    update();
}

void SearchResultsView::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    const int row = rowAt(event->position());
    if (row < 0) return;
    if (openButtonRect(row).contains(event->position())) return emit activated(row, Action::open);
    if (locateButtonRect(row).contains(event->position())) return emit activated(row, Action::locate);
    emit activated(row, Action::select);
}

void SearchResultsView::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    if (m_onPanelSurface) painter.fillRect(event->rect(), colors().panelSurface);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_rows.isEmpty()) return paintEmpty(painter);
    // Only the rows the exposed area touches.
    for (int i = 0; i < m_rows.size(); ++i)
        if (rowRect(i).intersects(event->rect())) paintRow(painter, i);
}

void SearchResultsView::paintRow(QPainter &painter, int index) const {
    const SearchResultRow &row = m_rows[index];
    const QRect r = rowRect(index);
    if (index == m_highlighted || index == m_hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(index == m_highlighted ? faded(theme().accent, FadeLevel::wash)
                                                : colors().hoverFill);
        painter.drawRoundedRect(QRectF(r).adjusted(px(8), px(2), -px(8), -px(2)), px(12), px(12));
    }
    QColor tint;
    AppIcon icon;
    if (const auto *activity = std::get_if<Activity>(&row.hit)) {
        tint = colors().accentOrange;
        icon = typeIcon(activity->type());
    } else if (std::holds_alternative<KnowledgeItem>(row.hit)) {
        tint = colors().accentBlue;
        icon = kArticle;
    } else {
        tint = colorFromArgb(std::get<Tag>(row.hit).color());
        icon = kTagSymbol;
    }
    const QRectF leading(r.left() + px(kSide), r.center().y() - px(kLeading) / 2, px(kLeading), px(kLeading));
    painter.setPen(Qt::NoPen);
    painter.setBrush(faded(tint, FadeLevel::tint));
    painter.drawRoundedRect(leading, px(12), px(12));
    IconFonts::paint(painter, leading, icon, tint, px(20), 1.0);

    // Trailing marks, right to left.
    double right = r.right() - px(kSide);
    auto mark = [&](AppIcon glyph, const QColor &color, double size) {
        const QRectF box(right - px(kButton), r.center().y() - px(kButton) / 2, px(kButton), px(kButton));
        IconFonts::paint(painter, box, glyph, color, px(size));
        right -= px(kButton);
    };
    if (const auto *activity = std::get_if<Activity>(&row.hit)) {
        mark(kOpenInNew, colors().textTertiary, 18);
        if (m_showsLocate) mark(kMyLocation, colors().textTertiary, 18);
        QColor status;
        switch (activity->status()) {
        case ActivityStatus::notStarted:
            status = colors().statusNotStarted;
            break;
        case ActivityStatus::inProgress:
            status = colors().statusInProgress;
            break;
        case ActivityStatus::completed:
            status = colors().statusCompleted;
            break;
        case ActivityStatus::cancelled:
            status = colors().statusCancelled;
            break;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(status);
        painter.drawEllipse(QRectF(right - px(kDot + 4), r.center().y() - px(kDot) / 2, px(kDot), px(kDot)));
        right -= px(kDot + 8);
    } else {
        mark(kOpenInNew, colors().textTertiary, 18);
        if (const auto *page = std::get_if<KnowledgeItem>(&row.hit); page && page->isFavorite())
            mark(kStar, QColor::fromRgba(kStarAmber), 14);
    }

    const double textLeft = leading.right() + px(12);
    const double textWidth = std::max(0.0, right - px(8) - textLeft);
    const QFont titleFont = fontFor(theme().text.bodyLarge.withWeight(500));
    const QFont subtitleFont = fontFor(theme().text.bodySmall);
    const bool twoLines = !row.subtitle.isEmpty();
    const double titleHeight = QFontMetricsF(titleFont).height();
    const double subtitleHeight = QFontMetricsF(subtitleFont).height();
    const double block = titleHeight + (twoLines ? px(2) + subtitleHeight : 0);
    double y = r.center().y() - block / 2;
    painter.setFont(titleFont);
    painter.setPen(colors().textPrimary);
    painter.drawText(QRectF(textLeft, y, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(row.title, Qt::ElideRight, textWidth));
    if (twoLines) {
        y += titleHeight + px(2);
        painter.setFont(subtitleFont);
        painter.setPen(colors().textSecondary);
        painter.drawText(QRectF(textLeft, y, textWidth, subtitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         elidedLine(row.subtitle, subtitleFont, textWidth));
    }
}

void SearchResultsView::paintEmpty(QPainter &painter) const {
    AppIcon icon = kSearchOff;
    if (m_queryIsEmpty)
        icon = m_context == SearchContext::activities  ? kAlarm
               : m_context == SearchContext::knowledge ? kSchool
                                                       : kTagSymbol;
    const QFont titleFont = fontFor(theme().text.bodyLarge);
    const QFont hintFont = fontFor(theme().text.bodySmall);
    const double titleHeight = QFontMetricsF(titleFont).height();
    const double hintHeight = m_queryIsEmpty ? 0 : px(4) + QFontMetricsF(hintFont).height();
    const double block = px(36) + px(12) + titleHeight + hintHeight;
    double y = (height() - block) / 2;
    IconFonts::paint(painter, QRectF(0, y, width(), px(36)), icon, colors().textTertiary, px(36));
    y += px(48);
    painter.setFont(titleFont);
    painter.setPen(colors().textSecondary);
    painter.drawText(QRectF(px(16), y, width() - px(32), titleHeight), Qt::AlignCenter,
                     m_queryIsEmpty ? m_texts.emptyList : m_texts.noHits);
    if (m_queryIsEmpty) return;
    y += titleHeight + px(4);
    painter.setFont(hintFont);
    painter.setPen(colors().textTertiary);
    painter.drawText(QRectF(px(16), y, width() - px(32), hintHeight), Qt::AlignCenter, m_texts.tryAnother);
}
