#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/activities/domain/entities/activity.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "features/search/domain/search_context.h"
#include "shared/widgets/kit_widget.h"

#include <QList>

#include <variant>

class QScrollArea;

// One hit of the search with what its row shows.
struct SearchResultRow {
    std::variant<Activity, KnowledgeItem, Tag> hit;
    QString title;
    QString subtitle;
};

// The search's hits as rows painted from one cached layout (the same one answers clicks), or,
// without hits, the empty notice of the context. A highlighted row follows the keyboard.
class SearchResultsView final : public KitWidget {
    Q_OBJECT
public:
    enum class Action { select, open, locate };

    struct Texts {
        QString emptyList;
        QString noHits;
        QString tryAnother;
    };

    SearchResultsView(SearchContext context, bool showsLocate, QWidget *parent = nullptr);

    void setRows(QList<SearchResultRow> rows, bool queryIsEmpty, Texts texts);
    const QList<SearchResultRow> &rows() const { return m_rows; }
    int highlighted() const { return m_highlighted; }
    // Moves the highlight by `step` rows, starting from the first; wraps at neither end.
    void moveHighlight(int step);
    // Runs the highlighted row's own action (none highlighted: the first row).
    void activateHighlighted();
    QRect rowRect(int row) const;
    QRectF openButtonRect(int row) const;
    QRectF locateButtonRect(int row) const;
    QSize sizeHint() const override;
    // Paints the dialog's panel surface beneath its rows itself and says it is opaque, so that
    // new hits repaint the list alone, not the window beneath the dialog.
    void setOnPanelSurface(bool onPanelSurface);

signals:
    void activated(int row, SearchResultsView::Action action);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int rowAt(QPointF point) const;
    void relayout();
    void paintRow(QPainter &painter, int index) const;
    void paintEmpty(QPainter &painter) const;
    QWidget *scrollParent() const;

    SearchContext m_context;
    bool m_showsLocate;
    QList<SearchResultRow> m_rows;
    bool m_queryIsEmpty = true;
    Texts m_texts;
    // Row tops in pixels, shared by paint and hit-testing.
    QList<int> m_rowTops;
    int m_highlighted = -1;
    int m_hovered = -1;
    bool m_onPanelSurface = false;
};
