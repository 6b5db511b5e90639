/*
 * Fills a database with fixed rows through its DAOs: activities, an exception to a series, an
 * activity template, tags and a knowledge page. Each write is awaited before the next one starts.
 * The rows refer to one another by id, so the exception names the series "run" and the page names
 * the tag "t1"; changing an id here means changing it in both places.
 */
#pragma once

#include "core/database/app_database.h"
#include "core/database/daos/activities_dao.h"
#include "core/database/daos/activity_templates_dao.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/tags_dao.h"
#include "core/database/database_test_support.h"
#include "features/activities/domain/entities/activity_template.h"
#include "support/activity_builder.h"

// A store with a little of everything a backup carries, soft-deleted rows included.
namespace backup_test {

inline void seed(AppDatabase &database) {
    using database_test::await;
    const QDateTime created(QDate(2026, 2, 1), QTime(9, 30));
    ActivityModel run = ActivityModel::fromEntity(ActivityBuilder()
                                                      .id("run")
                                                      .title("Run")
                                                      .daily()
                                                      .startingOn({2026, 2, 1})
                                                      .at(QTime(7, 0))
                                                      .completedOn({{2026, 2, 2}, {2026, 2, 3}}));
    run.version = 4;
    // This colour is above the signed 32-bit maximum, so a signed 32-bit integer could not carry
    // it unchanged.
    run.colorValue = 0xFF112233;
    run.updatedAt = created.addDays(1);
    ActivityModel gone = ActivityModel::fromEntity(ActivityBuilder().id("gone").title("Gone"));
    gone.isDeleted = true;
    await(database.activitiesDao().putActivity(run));
    await(database.activitiesDao().putActivity(gone));

    // The series runs daily from 1 February at 07:00, with the 2nd and 3rd completed. This moves
    // the open day of 4 February to 08:15.
    ActivityExceptionModel moved;
    moved.id = "x1";
    moved.seriesId = "run";
    moved.originalDate = QDate(2026, 2, 4).startOfDay();
    moved.overrideDueTime = QDateTime(QDate(2026, 2, 4), QTime(8, 15));
    moved.overrideStatus = 1;
    // Assigned an empty list rather than left untouched.
    moved.overrideTagIds = QStringList();
    moved.createdAt = created;
    moved.updatedAt = created;
    moved.version = 2;
    await(database.activitiesDao().putException(moved));

    const ActivityTemplate morning =
        ActivityTemplate::fromActivity(ActivityBuilder().title("Morning").at(QTime(6, 0)), created);
    await(database.activityTemplatesDao().put(ActivityTemplateModel::fromEntity(morning).value()));

    TagModel tag{.id = "t1", .name = "Health", .color = 0xFF00FF00, .sortOrder = -1, .createdAt = created};
    TagModel oldTag{
        .id = "t2", .name = "Old", .color = 1, .createdAt = created, .isDeleted = true, .version = 3};
    await(database.tagsDao().put(tag));
    await(database.tagsDao().put(oldTag));

    // The fields tags and tagIds hold different values, so a mix-up between them would show. Only
    // "t1" is the id of a tag stored above.
    KnowledgeItemModel page{.id = "p1",
                            .title = "Notes",
                            .content = R"({"blocks":[]})",
                            .tags = {"a"},
                            .createdAt = created,
                            .tagIds = {"t1"},
                            .isFavorite = true,
                            .parentId = "root"};
    await(database.knowledgeDao().put(page));
}

} // namespace backup_test
