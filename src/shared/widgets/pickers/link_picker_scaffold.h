#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/pickers/link_picker_tile.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class KeyedFades;
class LinkPickerEmptyState;
class LinkPickerList;
class LinkPickerSearchField;
class QPushButton;
class QScrollArea;

// The body of the link pickers: the title, the search field, the rows that match the search
// and the "Done" button. From 1024 px it takes the dialog form (a 520 by 560 box with a close
// button by the title), below it the sheet form (a grip on top). Only the rows in view are
// painted, so a picker over every activity stays quick. The search keeps rows whose search text
// contains the trimmed, lower-cased query, in their order; its first match is highlighted, and
// Enter in the field takes the highlighted row.
class LinkPickerScaffold final : public KitWidget {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString searchHint;
        QString noResultsText;
        QString emptyText;
        AppIcon emptyIcon;
    };
    struct Rows {
        // One per item, in display order.
        QStringList searchTexts;
        std::function<LinkPickerTile(int index)> tileAt;
        std::function<void(int index)> onTap;
    };

    LinkPickerScaffold(Texts texts, Rows rows, QWidget *parent = nullptr);
    ~LinkPickerScaffold() override;

    // The rows whose lower-cased text contains the query, in order; every row for an empty query.
    static QList<int> filter(const QStringList &lowerCasedTexts, const QString &query);
    static QString normalizedQuery(const QString &text);

    bool isDialogForm() const;
    const QList<int> &shownRows() const { return m_shown; }
    QString query() const { return m_query; }
    // The rows changed state (a toggle): repaint them.
    void rowsChanged();
    // What a tap on a row runs, in place of the one given at construction.
    void setRowTap(std::function<void(int index)> onTap);

    LinkPickerSearchField *searchField() const { return m_search; }
    LinkPickerList *list() const { return m_list; }
    LinkPickerEmptyState *emptyState() const { return m_empty; }
    QPushButton *doneButton() const { return m_done; }
    QSize sizeHint() const override;

signals:
    // Done, the close button or a finished choice: the frame around closes.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void environmentChanged() override;

private:
    void setQuery(const QString &text);
    void updateSearchLead();
    void layoutParts();

    Texts m_texts;
    Rows m_rows;
    QStringList m_lowerTexts;
    QList<int> m_shown;
    QString m_query;
    bool m_showsEmpty = false;
    LinkPickerSearchField *m_search;
    QScrollArea *m_area;
    LinkPickerList *m_list;
    LinkPickerEmptyState *m_empty;
    QPushButton *m_done;
    QWidget *m_close;
};

// A scaffold over items of any type: `searchTextOf` gives what the search matches, `tileOf` the
// row, and `onTap` runs when a row is tapped.
template <typename T>
LinkPickerScaffold *makeLinkPickerScaffold(LinkPickerScaffold::Texts texts, QList<T> items,
                                           std::function<QString(const T &)> searchTextOf,
                                           std::function<LinkPickerTile(const T &)> tileOf,
                                           std::function<void(const T &)> onTap, QWidget *parent = nullptr) {
    auto shared = std::make_shared<QList<T>>(std::move(items));
    LinkPickerScaffold::Rows rows;
    rows.searchTexts.reserve(shared->size());
    for (const T &item : *shared)
        rows.searchTexts.append(searchTextOf(item));
    rows.tileAt = [shared, tileOf = std::move(tileOf)](int index) { return tileOf((*shared)[index]); };
    rows.onTap = [shared, onTap = std::move(onTap)](int index) {
        if (onTap) onTap((*shared)[index]);
    };
    return new LinkPickerScaffold(std::move(texts), std::move(rows), parent);
}
