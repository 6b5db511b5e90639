/*
 * Puts a header and a grid of cards on one scrolled widget whose size is calculated here, not by a
 * Qt layout. Scrolling, resizing, new items, a layout request from the header and a changed
 * environment all end in refresh(), which sizes the content, places the header and has m_cards
 * show the visible cells. The grid is reckoned in unscaled units, and scale() converts between
 * these and pixels.
 */
#include "features/knowledge_base/presentation/widgets/knowledge_card_grid.h"

#include "features/knowledge_base/presentation/widgets/knowledge_grid_layout.h"
#include "shared/widgets/painted_layer.h"
#include "shared/widgets/responsive_context.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"
#include "shared/widgets/ui_scope.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

#include <cmath>

namespace {
constexpr double kDesktopPadding = 24;
constexpr double kCompactPadding = 16;
// Room under the last row for the floating navigation.
constexpr double kBottomRoom = 120;
} // namespace

// m_cards is given the address of m_options and the content widget, so both must stay declared
// before it in the class.
KnowledgeCardGrid::KnowledgeCardGrid(Options options, QWidget *header, QWidget *parent)
    : QScrollArea(parent), m_options(std::move(options)),
      // The content paints the page's ground itself: the area's viewport leaves it to its child.
      m_content(new PaintedLayer(
          [this](QPainter &painter) {
              painter.fillRect(m_content->rect(), UiScope::themeFor(this).colors.background);
          },
          nullptr)),
      m_header(header),
      m_cards(&m_options, m_content, QStringLiteral("gridCard_"), QStringLiteral("addCard")) {
    setObjectName(QStringLiteral("KnowledgeCardGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // refresh() sets the content's size itself; a resizable area would interfere with it.
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    m_header->setParent(m_content);
    setWidget(m_content);
    // The header asks for another height (its pills wrapped to a second row) through its holder.
    m_content->installEventFilter(this);
    SmoothScrollBehavior::install(this, m_options.compact);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { refresh(); });
}

KnowledgeCardGrid::~KnowledgeCardGrid() = default;

double KnowledgeCardGrid::scale() const {
    return ResponsiveContext::uiScale(this);
}

double KnowledgeCardGrid::sidePadding() const {
    return m_options.compact ? kCompactPadding : kDesktopPadding;
}

int KnowledgeCardGrid::headerHeight() const {
    // A header that wraps its row at a narrow width takes more height there.
    return m_header->hasHeightForWidth() ? m_header->heightForWidth(viewport()->width())
                                         : m_header->sizeHint().height();
}

KnowledgeGridLayout KnowledgeCardGrid::layout() const {
    const double s = scale();
    // A desktop viewport of 1200 pixels at scale 1.5 is 800 units, less 2 × 24 of padding leaves
    // 752. A viewport narrower than its padding gives 0.
    const double width = std::max(0.0, viewport()->width() / s - 2 * sidePadding());
    const double top = headerHeight() / s;
    return KnowledgeGridLayout(
        ContentPreviewGridDelegate::forWidth(ResponsiveContext::sizeClass(this), width), width, top,
        int(m_cards.items().size()));
}

QRect KnowledgeCardGrid::cellRect(int cell) const {
    const double s = scale();
    return layout().cellPixels(cell, sidePadding(), s);
}

void KnowledgeCardGrid::setItems(QList<KnowledgeItem> items, QList<Tag> tags) {
    m_cards.setItems(std::move(items), std::move(tags));
    refresh();
}

// Resizing the content can move the scroll bar, which calls back into this method; m_refreshing
// stops that nested run.
void KnowledgeCardGrid::refresh() {
    // A grid in a hidden tab does no work until it is shown.
    if (m_refreshing || !isVisible()) return;
    m_refreshing = true;
    const double s = scale();
    const KnowledgeGridLayout grid = layout();
    // At least the viewport's height, so that the painted ground covers it even with few cards.
    const int contentHeight = std::max(viewport()->height(), qCeil((grid.contentHeight() + kBottomRoom) * s));
    m_content->resize(viewport()->width(), contentHeight);
    m_header->setGeometry(0, 0, viewport()->width(), headerHeight());

    // Read after the content is resized, because a shorter content can pull the scroll position
    // back.
    const double top = verticalScrollBar()->value() / s;
    m_cards.showCells(grid.visibleCells(top, viewport()->height() / s), grid, sidePadding(), s);
    m_refreshing = false;
}

void KnowledgeCardGrid::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    refresh();
}

void KnowledgeCardGrid::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    refresh();
}

bool KnowledgeCardGrid::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_content && event->type() == QEvent::LayoutRequest) refresh();
    return QScrollArea::eventFilter(watched, event);
}

bool KnowledgeCardGrid::event(QEvent *event) {
    const bool handled = QScrollArea::event(event);
    // The base class handles the event first. Show makes up for the refreshes skipped while the
    // grid was hidden, such as after setItems() in a hidden tab.
    if (event->type() == UiScope::environmentChangeEvent() || event->type() == QEvent::Show) refresh();
    return handled;
}
