#pragma once

#include <QDateTime>

#include <functional>
#include <optional>

class ActivitiesBloc;
class ActivityTemplatesBloc;
class ModalBottomSheet;
class QWidget;

// The templates panel in a bottom sheet 72 % of the window high, for compact windows. Starting an
// activity closes the sheet and opens the form seeded from the row with `initialDueDate`; "Open
// original" closes it and opens the series. `onClosed` runs once the sheet has gone, and only while
// `context` lives. The state holders must outlive the sheet.
ModalBottomSheet *showActivityTemplatesSheet(QWidget *context, ActivityTemplatesBloc &templates,
                                             ActivitiesBloc &activities,
                                             std::optional<QDateTime> initialDueDate,
                                             std::function<void()> onClosed = {});
