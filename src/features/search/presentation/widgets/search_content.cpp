#include "features/search/presentation/widgets/search_content.h"

#include "core/tags/bloc/tags_bloc.h"
#include "features/activities/presentation/bloc/activities_bloc.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/search/domain/search_filter.h"
#include "features/search/presentation/widgets/search_input.h"
#include "features/search/presentation/widgets/search_texts.h"
#include "shared/widgets/bottom_sheet_handle.h"
#include "shared/widgets/desktop_page_overlay.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"
#include "shared/widgets/text_lines.h"

#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

namespace {
constexpr double kSide = 16;
constexpr double kDialogTop = 16;
constexpr double kSheetTop = 8;
constexpr double kGap = 8;
// Above the sheet's handle, as every sheet of the app has.
constexpr double kAboveHandle = 8;

// No row is wider than the dialog or than the sheet of a compact window.
constexpr double kWidestRow = 600;

// A page's text, a line per block, on the one line of its row: only as much as a row can show is
// copied, since the text may be megabytes.
QString oneLine(const QString &text, double widestRow) {
    return shownStart(text, widestRow, 1).replace(u'\n', u' ');
}
} // namespace

SearchContent::SearchContent(SearchSources sources, Options options, QWidget *parent)
    : KitWidget(parent), m_sources(sources), m_options(std::move(options)),
      m_input(new SearchInput(SearchTexts::of(*l10n(), m_options.context).hint, this)),
      m_scroll(new QScrollArea(this)),
      m_results(new SearchResultsView(m_options.context, m_options.isSheet)) {
    setObjectName(m_options.isSheet ? QStringLiteral("SearchSheet") : QStringLiteral("SearchDialog"));
    if (m_options.isSheet) m_handle = new BottomSheetHandle(this);
    m_scroll->setObjectName(QStringLiteral("searchScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidget(m_results);
    // The viewport takes its width only once the search is shown, after the frame has placed it.
    m_scroll->viewport()->installEventFilter(this);
    SmoothScrollBehavior::install(m_scroll);
    // After `setWidget`, which turns the fill on.
    m_results->setAutoFillBackground(false);
    setFocusProxy(m_input);
    connect(m_input, &SearchInput::queryChanged, this, [this](const QString &query) {
        m_query = query;
        rebuildResults();
    });
    connect(m_input, &SearchInput::moveHighlight, m_results, &SearchResultsView::moveHighlight);
    connect(m_input, &SearchInput::activateHighlight, m_results, &SearchResultsView::activateHighlighted);
    connect(m_results, &SearchResultsView::activated, this, &SearchContent::onActivated);
    // Many changes land at once (lists while they load): one rebuild.
    const auto rebuildSoon = [this] {
        if (m_rebuildQueued) return;
        m_rebuildQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_rebuildQueued = false;
            rebuildResults();
        });
    };
    // A search opened while its kind is still loading, or changed elsewhere meanwhile, shows the hits
    // of what is there now, not of what was there at the last key.
    StateHolder *source =
        m_options.context == SearchContext::activities  ? static_cast<StateHolder *>(&m_sources.activities)
        : m_options.context == SearchContext::knowledge ? static_cast<StateHolder *>(&m_sources.knowledge)
                                                        : static_cast<StateHolder *>(&m_sources.tags);
    connect(source, &StateHolder::stateChanged, this, rebuildSoon);
    rebuildResults();
}

QSize SearchContent::sizeHint() const {
    // As tall as the frame allows: the hits take the remaining height.
    return QSize(ipx(560), ipx(2000));
}

void SearchContent::rebuildResults() {
    const SearchTexts texts = SearchTexts::of(*l10n(), m_options.context);
    QList<SearchResultRow> rows;
    switch (m_options.context) {
    case SearchContext::activities: {
        const auto *loaded = std::get_if<ActivitiesLoaded>(&m_sources.activities.state());
        if (!loaded) break;
        for (const Activity &activity : SearchFilter::filterActivities(loaded->activities, m_query))
            rows.append({activity, activity.title(), activity.description()});
        break;
    }
    case SearchContext::knowledge: {
        const auto *loaded = std::get_if<KnowledgeLoaded>(&m_sources.knowledge.state());
        if (!loaded) break;
        for (const KnowledgeItem &item : SearchFilter::filterKnowledge(loaded->items, m_query))
            rows.append({item, item.title().isEmpty() ? texts.untitled : item.title(),
                         oneLine(item.searchText(), px(kWidestRow))});
        break;
    }
    case SearchContext::tags:
        for (const Tag &tag : SearchFilter::filterTags(m_sources.tags.state().tags(), m_query))
            rows.append({tag, tag.name(), QString()});
        break;
    }
    m_results->setRows(std::move(rows), m_query.isEmpty(), {texts.emptyList, texts.noHits, texts.tryAnother});
    // Only the list's length changed: the rest stands as it is and is not painted again.
    fitResults();
}

void SearchContent::closeThenOpen(const std::function<void()> &open) {
    // The search never hands a hit over while it is still open.
    QPointer<SearchContent> self(this);
    if (m_options.close) m_options.close();
    open();
}

void SearchContent::onActivated(int row, SearchResultsView::Action action) {
    if (row < 0 || row >= m_results->rows().size()) return;
    const auto hit = m_results->rows()[row].hit;
    const SearchOpenHandlers handlers = m_options.handlers;
    if (const auto *activity = std::get_if<Activity>(&hit)) {
        const Activity chosen = *activity;
        const bool locate = action == SearchResultsView::Action::locate ||
                            (action == SearchResultsView::Action::select && m_options.isSheet);
        if (locate) {
            auto onLocate = m_options.onLocateActivity;
            return closeThenOpen([onLocate, chosen] {
                if (onLocate) onLocate(chosen);
            });
        }
        return closeThenOpen([handlers, chosen] {
            if (handlers.onActivity) handlers.onActivity(chosen);
        });
    }
    if (const auto *item = std::get_if<KnowledgeItem>(&hit)) {
        const KnowledgeItem chosen = *item;
        return closeThenOpen([handlers, chosen] {
            if (handlers.onKnowledge) handlers.onKnowledge(chosen);
        });
    }
    const Tag chosen = std::get<Tag>(hit);
    closeThenOpen([handlers, chosen] {
        if (handlers.onTag) handlers.onTag(chosen);
    });
}

void SearchContent::place() {
    int y = 0;
    if (m_handle) {
        const QSize handle = m_handle->sizeHint();
        y = ipx(kAboveHandle);
        m_handle->setGeometry((width() - handle.width()) / 2, y, handle.width(), handle.height());
        y += handle.height();
    }
    y += ipx(m_options.isSheet ? kSheetTop : kDialogTop);
    const int side = ipx(kSide);
    m_input->setGeometry(side, y, std::max(0, width() - 2 * side), m_input->sizeHint().height());
    y += m_input->height() + ipx(kGap) + std::max(1, ipx(1));
    const int bottom = ipx(kGap);
    m_scroll->setGeometry(0, y, width(), std::max(0, height() - y - bottom));
    fitResults();
    paintOwnFillOnThePanel();
    update();
}

void SearchContent::paintOwnFillOnThePanel() {
    const DesktopPageOverlay *panel = nullptr;
    for (QWidget *w = parentWidget(); w && !panel; w = w->parentWidget())
        panel = qobject_cast<const DesktopPageOverlay *>(w);
    // The sheet's content keeps to its frame's fill; where the dialog's fill shows alone, the
    // input and the list paint it themselves, the list within the viewport's mask.
    if (!panel) return;
    m_input->setOnPanelSurface(panel->plainFill(m_input) == QRegion(m_input->rect()));
    QWidget *viewport = m_scroll->viewport();
    const QRegion fill = panel->plainFill(viewport);
    if (viewport->mask() != fill) viewport->setMask(fill);
    m_results->setOnPanelSurface(!fill.isEmpty());
}

void SearchContent::fitResults() {
    const QWidget *viewport = m_scroll->viewport();
    m_results->resize(viewport->width(), std::max(viewport->height(), m_results->sizeHint().height()));
}

bool SearchContent::eventFilter(QObject *watched, QEvent *event) {
    // The type first: the viewport may be on its way out.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Resize || type == QEvent::Move) && watched == m_scroll->viewport()) {
        if (type == QEvent::Resize) fitResults();
        // The view may take its place after this content was laid out (it was hidden then, or a
        // change of look reached it first): its mask follows it, or the rows stop short of it.
        paintOwnFillOnThePanel();
    }
    return KitWidget::eventFilter(watched, event);
}

void SearchContent::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    place();
}

void SearchContent::environmentChanged() {
    KitWidget::environmentChanged();
    place();
}

void SearchContent::retranslate() {
    m_input->setHint(SearchTexts::of(*l10n(), m_options.context).hint);
    // The empty notices and "Untitled" are the hits' own texts.
    rebuildResults();
}

void SearchContent::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    if (m_focusedOnce) return;
    m_focusedOnce = true;
    // After the first frame, once the frame around it is in place.
    QTimer::singleShot(0, this, [this] { m_input->lineEdit()->setFocus(Qt::OtherFocusReason); });
}

void SearchContent::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The hairline between the input and the hits.
    const int y = m_scroll->y() - std::max(1, ipx(1));
    painter.fillRect(QRect(0, y, width(), std::max(1, ipx(1))), colors().border);
}
