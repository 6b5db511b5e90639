#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

// What a link picker shows when no row does: the crossed-out magnifier and the no-match text
// while there is a search, else the picker's own icon and empty text.
class LinkPickerEmptyState final : public KitWidget {
    Q_OBJECT
public:
    LinkPickerEmptyState(QString noResultsText, QString emptyText, AppIcon emptyIcon,
                         QWidget *parent = nullptr);

    void setHasQuery(bool hasQuery);
    bool hasQuery() const { return m_hasQuery; }
    AppIcon shownIcon() const;
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_noResultsText;
    QString m_emptyText;
    AppIcon m_emptyIcon;
    bool m_hasQuery = false;
};
