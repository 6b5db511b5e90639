#pragma once

#include "features/search/presentation/search_overlay.h"
#include "features/search/presentation/widgets/search_results_view.h"
#include "shared/widgets/kit_widget.h"

#include <functional>

class QScrollArea;
class SearchInput;

// The search's content, in the dialog or the sheet: the input, a hairline and the hits, rebuilt
// on every change of the query from the holder's list at that moment. A hit closes the search
// first and only then goes to its handler.
class SearchContent final : public KitWidget {
    Q_OBJECT
public:
    struct Options {
        SearchContext context = SearchContext::activities;
        // The sheet: a handle on top, an activity's row locates it.
        bool isSheet = false;
        std::function<void(const Activity &)> onLocateActivity;
        SearchOpenHandlers handlers;
        // Closes the frame around the content.
        std::function<void()> close;
    };

    SearchContent(SearchSources sources, Options options, QWidget *parent = nullptr);

    SearchInput *input() const { return m_input; }
    SearchResultsView *results() const { return m_results; }
    const QString &query() const { return m_query; }
    SearchContext context() const { return m_options.context; }
    void setClose(std::function<void()> close) { m_options.close = std::move(close); }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildResults();
    void onActivated(int row, SearchResultsView::Action action);
    void closeThenOpen(const std::function<void()> &open);
    void place();
    void fitResults();
    void paintOwnFillOnThePanel();

    SearchSources m_sources;
    Options m_options;
    QString m_query;
    QWidget *m_handle = nullptr;
    SearchInput *m_input;
    QScrollArea *m_scroll;
    SearchResultsView *m_results;
    bool m_focusedOnce = false;
    bool m_rebuildQueued = false;
};
