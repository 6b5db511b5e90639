#pragma once

#include "app/theme/app_colors.h"
#include "features/activities/domain/entities/activity.h"
#include "shared/widgets/timeline/block/timeline_pill_card.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The hovered block's id and parent id; blocks related to it are highlighted.
struct HoveredRelation {
    QString id;
    std::optional<QString> parentId;
    bool operator==(const HoveredRelation &) const = default;
};

// How one activity looks as a pill of the horizontal timeline.
namespace HorizontalActivityBlock {

// Its own colour (masked to 32 bits, it may come from a peer) or the timeline's colour of its type.
QColor colorFor(const Activity &activity, const AppColors &colors);
// The parent or a direct child of the hovered block; never the hovered block itself.
bool isRelatedTo(const Activity &activity, const std::optional<HoveredRelation> &relation);
TimelinePillCard cardFor(const Activity &activity, QDate day, const AppColors &colors, bool flipped,
                         bool hovered, bool related, bool selected, const QDateTime &now);

} // namespace HorizontalActivityBlock
