#pragma once

#include "core/database/models/activity/activity_model.h"
#include "core/database/models/activity_exception/activity_exception_model.h"
#include "core/tags/data/models/tag_model.h"
#include "features/knowledge_base/data/models/knowledge_item_model.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

using WireJson = nlohmann::ordered_json;

// A value read from the wire, or why it could not be read. The reason never quotes the value.
template <typename T>
using WireResult = std::expected<T, QString>;

// Maps the four synchronised kinds of rows between their stored records and the entity JSON of
// every sync channel. Stateless; readers never trust the wire: enum indexes beyond their enum
// take the reader's default and colours are kept to 32 bits, so no stored value can break a
// later read of the row.
class DataTransformer {
public:
    static WireJson activityToJson(const ActivityModel &model);
    static WireJson activityExceptionToJson(const ActivityExceptionModel &model);
    static WireJson knowledgeToJson(const KnowledgeItemModel &model);
    static WireJson tagToJson(const TagModel &model);

    // `now` is the creation time of a record that arrives without one.
    static WireResult<ActivityModel> activityFromJson(const WireJson &json, const QDateTime &now);
    static WireResult<ActivityExceptionModel> activityExceptionFromJson(const WireJson &json,
                                                                        const QDateTime &now);
    static WireResult<KnowledgeItemModel> knowledgeFromJson(const WireJson &json, const QDateTime &now);
    static WireResult<TagModel> tagFromJson(const WireJson &json, const QDateTime &now);

    static QString colorToHex(qint64 color);
    static WireResult<qint64> hexToColor(const QString &text);
    // Tags only: absent, null or another type gives grey; a number is the colour itself.
    static WireResult<qint64> parseColor(const WireJson *value);
    static constexpr qint64 kDefaultTagColor = 0xFF9E9E9E;

    static QString dateToText(const QDateTime &value);
    static std::optional<QDateTime> parseDate(const WireJson *value);
    static WireResult<QDateTime> parseStrictDate(const WireJson *value);
    static QStringList parseStringList(const WireJson *value);
    static WireResult<QList<qint64>> parseIntList(const WireJson *value);
    static WireResult<QList<QDateTime>> parseDateList(const WireJson *value);

    static int activityTypeFromJson(const WireJson &value);
    static int statusFromJson(const WireJson &value);
    static int priorityFromJson(const WireJson &value);
    static int periodicityFromJson(const WireJson &value);
};
