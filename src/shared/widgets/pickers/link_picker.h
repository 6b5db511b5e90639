#pragma once

#include "shared/utils/app_icon.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class LinkPickerScaffold;
class QWidget;

namespace LinkPicker {

// From 1024 px a dialog over a barrier at 45 %, below it a sheet 75 % of the window high.
// Done, the close button, the barrier, dragging the sheet down and Escape all close it; `closed`
// runs once then. The picker owns `body`. Answers whether it is shown (else `body` is gone).
bool showLinkPicker(QWidget *context, LinkPickerScaffold *body, std::function<void()> closed);

struct Entry {
    AppIcon icon;
    QColor iconColor;
    QString id;
    QString title;
    QString subtitle;
};

struct MultiSelect {
    QString title;
    QString searchHint;
    QString noResultsText;
    QString emptyText;
    AppIcon emptyIcon;
    QList<Entry> entries;
    QSet<QString> selectedIds;
};

// Toggles entries on a copy of the selection; however the picker closes, `done` gets the copy
// with the toggles made. Ids without an entry come back untouched. Answers the picker's body
// while it is shown; none when there was nowhere to show it.
LinkPickerScaffold *showLinkMultiSelectPicker(QWidget *context, MultiSelect picker,
                                              std::function<void(QSet<QString>)> done);

// The scaffold the multi-select picker shows over `selection`, which its rows toggle.
LinkPickerScaffold *multiSelectScaffold(const MultiSelect &picker, std::shared_ptr<QSet<QString>> selection);

} // namespace LinkPicker
