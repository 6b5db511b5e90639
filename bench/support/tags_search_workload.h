/*
 * Builds one in-memory data set of tags, activities and pages for benchmarks to share. A fixed
 * seed feeds a single random generator, and activities and then pages draw their tag lists from it
 * in loop order, so adding, removing or moving a draw shifts the lists of the records after it.
 * Titles, text and sizes follow from a record's index alone. The set is built at the first request
 * and then handed out by const reference.
 */
#pragma once

#include "core/tags/domain/entities/tag.h"
#include "features/activities/domain/entities/activity.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"

#include <QList>

#include <random>

// What the tag and search benchmarks measure: 10,000 activities with English and Russian titles
// and descriptions, 1,000 pages with 10,000 text blocks in all (a few carrying large images) and
// 200 tags, each record listing up to three of them; the same on every run.
namespace tags_search_workload {

constexpr int kActivities = 10'000;
constexpr int kPages = 1'000;
constexpr int kTags = 200;

struct Workload {
    QList<Activity> activities;
    QList<KnowledgeItem> pages;
    QList<Tag> tags;
};

// Joins the JSON by hand. The image part brings its own leading comma, so a positive `imageBytes`
// needs at least one text block before it. `imageBytes` counts base64 characters: 1,500,000 of
// them decode to 1,125,000 bytes.
inline QString blockDocument(int page, int blocks, qsizetype imageBytes) {
    QString content = QStringLiteral(R"({"version":1,"blocks":[)");
    for (int k = 0; k < blocks; ++k) {
        if (k > 0) content += u',';
        // The first arg fills both %1 places and the next two fill %2 and %3: block 0 of page 7
        // starts "Заметка 7 step 0".
        content += QStringLiteral(R"({"type":"text","id":"b%1","text":"%2 %3 step %1: **check** the notes"})")
                       .arg(k)
                       .arg(page % 2 ? QStringLiteral("Заметка") : QStringLiteral("Note"))
                       .arg(page);
    }
    if (imageBytes > 0)
        content += QStringLiteral(R"(,{"type":"image","id":"img","url":"data:image/png;base64,%1"})")
                       .arg(QString(imageBytes, u'A'));
    content += u"]}";
    return content;
}

inline Workload make() {
    std::mt19937 random(20261215);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const QDateTime created(QDate(2026, 1, 1), QTime(8, 0));
    Workload w;
    for (int t = 0; t < kTags; ++t)
        w.tags << Tag({.id = QStringLiteral("tag-%1").arg(t),
                       .name = t % 2 ? QStringLiteral("Тег %1").arg(t) : QStringLiteral("Tag %1").arg(t),
                       .color = 0xFF6366F1,
                       .sortOrder = t,
                       .createdAt = created});
    // Draws with replacement, so a list may name the same tag twice.
    const auto someTags = [&] {
        QStringList ids;
        for (int n = pick(0, 3); n > 0; --n)
            ids << QStringLiteral("tag-%1").arg(pick(0, kTags - 1));
        return ids;
    };
    for (int i = 0; i < kActivities; ++i) {
        Activity::Fields f;
        f.id = QStringLiteral("activity-%1").arg(i);
        const bool ru = i % 2;
        f.title = ru ? QStringLiteral("Купить продукты к ужину %1").arg(i)
                     : QStringLiteral("Prepare the weekly report %1").arg(i);
        f.description = ru ? QStringLiteral("Молоко, хлеб и сыр из магазина на углу")
                           : QStringLiteral("Numbers from the sales team and the summary");
        f.tagIds = someTags();
        if (i % 7 == 0) f.iconName = QStringLiteral("alarm");
        f.createdAt = created;
        w.activities << Activity(f);
    }
    for (int p = 0; p < kPages; ++p) {
        KnowledgeItem::Fields f{.id = QStringLiteral("page-%1").arg(p)};
        f.title = p % 2 ? QStringLiteral("Страница %1").arg(p) : QStringLiteral("Page %1").arg(p);
        // Pages 7, 107 and so on up to 907 get an image, ten in all; being odd, they also hold
        // Russian text.
        f.content = blockDocument(p, 10, p % 100 == 7 ? 1'500'000 : 0);
        f.tagIds = someTags();
        f.createdAt = created;
        f.updatedAt = created;
        w.pages << KnowledgeItem(f);
    }
    return w;
}

inline const Workload &shared() {
    static const Workload workload = make();
    return workload;
}

} // namespace tags_search_workload
