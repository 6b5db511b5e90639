#pragma once

#include "features/activities/domain/entities/activity_enums.h"
#include "features/activities/presentation/widgets/activity_detail_page/picker_result.h"

#include <QPointF>

#include <functional>
#include <optional>

class QWidget;

// The pickers of the form's enum fields and of its reminder. From 1024 px a menu anchored at
// `anchor` (global); without an anchor nothing is shown and `done` gets none at once. Below
// 1024 px a bottom sheet. `done` gets the choice, also when it is the current value, or none
// when dismissed; it runs once, and only while `context` lives.
namespace ActivityDetailPickers {

void showActivityTypePicker(QWidget *context, std::optional<QPointF> anchor, ActivityType current,
                            std::function<void(std::optional<ActivityType>)> done);
// Cancelled is not offered; a cancelled current value marks no row.
void showActivityStatusPicker(QWidget *context, std::optional<QPointF> anchor, ActivityStatus current,
                              std::function<void(std::optional<ActivityStatus>)> done);
void showActivityPriorityPicker(QWidget *context, std::optional<QPointF> anchor, ActivityPriority current,
                                std::function<void(std::optional<ActivityPriority>)> done);
void showActivityPeriodicityPicker(QWidget *context, std::optional<QPointF> anchor,
                                   ActivityPeriodicity current,
                                   std::function<void(std::optional<ActivityPeriodicity>)> done);
// "No notification" answers the clear request; any other row its minutes.
void showActivityNotificationPicker(QWidget *context, std::optional<QPointF> anchor,
                                    std::optional<int> currentMinutes,
                                    std::function<void(std::optional<PickerResult<int>>)> done);

} // namespace ActivityDetailPickers
