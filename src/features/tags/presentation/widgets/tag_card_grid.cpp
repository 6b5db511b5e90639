/*
 * Lays the tags out as a scrolling grid whose cell 0 is the add card and whose cell n shows tag n
 * - 1, with card widgets made just for the cells in view. New tags, resizes, scrolling and
 * environment changes all lead to refresh(), which works out the layout afresh, claims a card from
 * the pool for each visible tag and then ends the pass. Lengths are kept unscaled until the last
 * step, where the interface scale turns them into pixels.
 */
#include "features/tags/presentation/widgets/tag_card_grid.h"

#include "features/knowledge_base/presentation/widgets/knowledge_grid_layout.h"
#include "features/tags/presentation/widgets/tag_grid_card.h"
#include "shared/widgets/add_content_card.h"
#include "shared/widgets/painted_layer.h"
#include "shared/widgets/responsive_context.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"
#include "shared/widgets/ui_scope.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

namespace {
constexpr double kCompactSide = 20;
constexpr double kWideSide = 45;
constexpr double kGridTop = 20;
// Room under the last row for the floating navigation.
constexpr double kGridBottom = 110;
} // namespace

TagCardGrid::TagCardGrid(Options options, QWidget *header, QWidget *parent)
    : QScrollArea(parent), m_options(std::move(options)),
      m_content(new PaintedLayer(
          [this](QPainter &painter) {
              // Reads m_content through `this` when it paints, so the lambda can be built before
              // that member is assigned.
              painter.fillRect(m_content->rect(), UiScope::themeFor(this).colors.background);
          },
          nullptr)),
      m_header(header), m_add(new AddContentCard(
                            [this] {
                                if (m_options.onCreate) m_options.onCreate();
                            },
                            m_content)) {
    setObjectName(QStringLiteral("TagCardGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // refresh() sizes the content itself, because its height comes from the grid and not from a
    // layout.
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    m_add->setObjectName(QStringLiteral("addCard"));
    m_header->setParent(m_content);
    setWidget(m_content);
    // Seeds the width class that refresh() compares with. m_wasDark stays false, so a first pass
    // in the dark look takes the branch that forgets the cards' values.
    m_wasCompact = ResponsiveContext::sizeClass(this) == WindowSizeClass::compact;
    SmoothScrollBehavior::install(this, m_wasCompact);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { refresh(); });
}

TagCardGrid::~TagCardGrid() = default;

double TagCardGrid::scale() const {
    return ResponsiveContext::uiScale(this);
}

double TagCardGrid::sidePadding() const {
    return ResponsiveContext::sizeClass(this) == WindowSizeClass::compact ? kCompactSide : kWideSide;
}

KnowledgeGridLayout TagCardGrid::layout() const {
    const double s = scale();
    // A wide viewport of 1290 px at scale 1.5 gives 860 - 90 = 770. The lower bound of 0 covers a
    // viewport narrower than its two insets.
    const double width = std::max(0.0, viewport()->width() / s - 2 * sidePadding());
    const double top = m_header->sizeHint().height() / s + kGridTop;
    return KnowledgeGridLayout(
        ContentPreviewGridDelegate::forWidth(ResponsiveContext::sizeClass(this), width), width, top,
        int(m_tags.size()));
}

QRect TagCardGrid::cellRect(int cell) const {
    const double s = scale();
    return layout().cellPixels(cell, sidePadding(), s);
}

void TagCardGrid::setTags(QList<Tag> tags, QHash<QString, TagLinkSummary> summaries) {
    // While the grid is hidden the data is just stored, and the Show event catches up on the
    // refresh.
    m_tags = std::move(tags);
    m_summaries = std::move(summaries);
    refresh();
}

ReorderableGridCard *TagCardGrid::makeCard(const Shown &shown) {
    const auto &[tag, summary] = shown;
    const QString id = tag.id();
    // Looks the tag up by id at the moment of the tap, so a card opens the tag as it is now and
    // not the copy it was built from. If the tag has left the list, nothing opens.
    auto onTap = [this, id] {
        for (const Tag &current : std::as_const(m_tags))
            if (current.id() == id && m_options.onOpen) return m_options.onOpen(current);
    };
    auto *body = new TagGridCard(tag, summary, onTap);
    auto *card = new ReorderableGridCard(id, body,
                                         ReorderableGridCard::Options{
                                             .onReorder =
                                                 [this](const QString &dragged, const QString &target) {
                                                     if (m_options.onReorder)
                                                         m_options.onReorder(dragged, target);
                                                 },
                                             .onDragStarted = {},
                                             .onDragEnded = {},
                                             .accentColor = std::nullopt,
                                         },
                                         m_content);
    card->setObjectName(QStringLiteral("tagCard_") + id);
    return card;
}

void TagCardGrid::refresh() {
    // Resizing the content can move the scroll bar and call back in here, so a nested call returns
    // at once. A hidden grid does no work.
    if (m_refreshing || !isVisible()) return;
    m_refreshing = true;
    const bool compact = ResponsiveContext::sizeClass(this) == WindowSizeClass::compact;
    const bool dark = UiScope::themeFor(this).isDark;
    if (compact != m_wasCompact || dark != m_wasDark) {
        // The cards' corners, type and border follow the width class and the look.
        m_cards.forgetValues();
        m_wasCompact = compact;
        m_wasDark = dark;
    }
    const double s = scale();
    const KnowledgeGridLayout grid = layout();
    // Fills at least the viewport. At scale 1.25 a grid 500 high needs (500 + 110) * 1.25 = 762.5,
    // so 763 px, and an 800 px viewport makes it 800.
    const int contentHeight = std::max(viewport()->height(), qCeil((grid.contentHeight() + kGridBottom) * s));
    m_content->resize(viewport()->width(), contentHeight);
    m_header->setGeometry(0, 0, viewport()->width(), m_header->sizeHint().height());

    // Read after the resize above, since a shorter content can pull the scroll value back.
    const double top = verticalScrollBar()->value() / s;
    const KnowledgeGridLayout::CellRange range = grid.visibleCells(top, viewport()->height() / s);
    // The add card is one lasting widget outside the pool, so it is hidden and shown instead of
    // claimed.
    m_add->setVisible(range.contains(0));
    if (range.contains(0)) m_add->setGeometry(grid.cellPixels(0, sidePadding(), s));

    const auto make = [this](const Shown &shown) { return makeCard(shown); };
    // Starts past the add card, and `last` is exclusive: a range from 0 to 7 claims cells 1 to 6,
    // which are tags 0 to 5.
    for (int cell = std::max(1, range.first); cell < range.last; ++cell) {
        const Tag &tag = m_tags[cell - 1];
        const auto found = m_summaries.constFind(tag.id());
        const std::optional<TagLinkSummary> summary =
            found == m_summaries.cend() ? std::nullopt : std::optional<TagLinkSummary>(*found);
        ReorderableGridCard *card = m_cards.claim(tag.id(), Shown{tag, summary}, make);
        card->setGeometry(grid.cellPixels(cell, sidePadding(), s));
        card->show();
    }
    // Has to follow the last claim, so that the pool can tell the cards in view from those that
    // scrolled out.
    m_cards.finishPass();
    m_refreshing = false;
}

void TagCardGrid::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    refresh();
}

void TagCardGrid::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    refresh();
}

bool TagCardGrid::event(QEvent *event) {
    const bool handled = QScrollArea::event(event);
    if (event->type() == UiScope::environmentChangeEvent() || event->type() == QEvent::Show) refresh();
    return handled;
}
