/*
 * Builds backups as JSON bytes to be used as test data, with dates counted from the `today` passed
 * in. The small ones start from helpers that give a complete row with neutral values, change the
 * few fields that matter and wrap the rows in a common root. `largeBackup` instead draws its rows
 * from one seeded `Dice`, where each draw moves the stream on for all that follow. Rows refer to
 * each other by id, so ids are made before the rows that use them.
 */
#include "journey_backup.h"

#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/database_block.h"
#include "features/knowledge_base/domain/document/editor_document.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "features/knowledge_base/domain/document/table_block.h"
#include "features/knowledge_base/domain/document/text_block.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QStringList>

#include <random>

namespace journey_backup {
namespace {

using Json = nlohmann::ordered_json;

// The single source of chance. Adding, dropping or moving one draw changes the values after it.
// The generator's numbers are fixed by the C++ standard, but the distribution's mapping is left to
// the library, so another standard library may give other data.
class Dice {
public:
    explicit Dice(unsigned seed) : m_random(seed) {}
    // Both ends are included and `low` must not exceed `high`. Picking from a list with `size - 1`
    // as the upper end therefore needs a list that is not empty.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    // 0 is never true and 100 always is; 30 is true for the 30 values 0 to 29.
    bool percent(int chance) { return between(0, 99) < chance; }
    // A version 4 UUID made from the seeded stream, so ids are the same on every run.
    std::string uuid() {
        static const char *hex = "0123456789abcdef";
        std::string id;
        for (int i = 0; i < 32; ++i) {
            // Drawn also where the digit is then replaced, so each id takes the same 32 draws.
            int digit = between(0, 15);
            if (i == 12) digit = 4;
            // Keeps the two low bits and sets the top one, so the digit is 8, 9, a or b: a drawn 6
            // becomes 8 | 2 = 10, written "a".
            if (i == 16) digit = 8 | (digit & 3);
            // The positions count digits, not dashes, which gives groups of 8, 4, 4, 4 and 12.
            if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
            id += hex[digit];
        }
        return id;
    }
    QString words(int count) {
        // Holds Latin and Cyrillic words, so titles and contents go beyond ASCII. The list's
        // length and order are part of the seeded result.
        static const QStringList vocabulary{u"plan"_qs,   u"review"_qs,  u"заметка"_qs, u"release"_qs,
                                            u"budget"_qs, u"встреча"_qs, u"draft"_qs,   u"notes"_qs,
                                            u"garden"_qs, u"train"_qs,   u"reading"_qs, u"письмо"_qs,
                                            u"weekly"_qs, u"call"_qs,    u"design"_qs};
        QStringList result;
        for (int i = 0; i < count; ++i)
            result.append(vocabulary[between(0, int(vocabulary.size()) - 1)]);
        return result.join(u' ');
    }

private:
    std::mt19937 m_random;
};

std::string text(const QString &value) {
    // Gives UTF-8, the encoding the JSON library requires of its strings.
    return value.toStdString();
}

// Local wall time without a zone, as the program writes it.
std::string at(const QDateTime &value) {
    // Milliseconds are always written: half past nine on 2 March 2026 is 2026-03-02T09:30:00.000.
    return text(value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
}
// A date without a time becomes midnight of that day.
std::string at(QDate day, int hour = 0, int minute = 0) {
    return at(QDateTime(day, QTime(hour, minute)));
}

// Makes one activity, and appends its id to `series` when it recurs, so that `exception` can refer
// to it later. `tags` and `pages` must not be empty, as ids are picked from them.
Json activity(Dice &dice, int index, QDate today, const std::vector<std::string> &tags,
              const std::vector<std::string> &pages, std::vector<std::string> &series) {
    const std::string id = dice.uuid();
    const int kind = dice.between(0, 99);
    // The steps are cumulative: 45 in 100 get 0, and the values 1 to 7 get 15, 6, 4, 12, 8, 4 and
    // 6. A `kind` of 72 is past 70 and below 82, so it gives 4.
    const int periodicity = kind < 45   ? 0
                            : kind < 60 ? 1
                            : kind < 66 ? 2
                            : kind < 70 ? 3
                            : kind < 82 ? 4
                            : kind < 90 ? 5
                            : kind < 94 ? 6
                                        : 7;
    const bool recurring = periodicity != 0;
    // A series starts up to two years back and so has a past by `today`; a single activity lies
    // between 90 days back and 120 ahead.
    const QDate start =
        recurring ? today.addDays(-dice.between(0, 2 * 365)) : today.addDays(dice.between(-90, 120));
    // Counted back from the start, so no activity is created after the day it begins.
    const QDateTime created = QDateTime(start.addDays(-dice.between(0, 30)), QTime(8, 0));

    // An ordered JSON object, so keys are written in the order they are set here.
    Json a;
    a["id"] = id;
    a["title"] = text(QStringLiteral("%1 %2").arg(dice.words(dice.between(1, 4))).arg(index));
    a["description"] = dice.percent(30) ? text(dice.words(dice.between(3, 20))) : "";
    a["type"] = dice.between(0, 2);
    a["status"] = dice.percent(85) ? 0 : dice.between(1, 3);
    a["priority"] = dice.between(0, 3);
    a["periodicity"] = periodicity;
    a["dueDate"] = at(start);
    // Both branches are wrapped in Json to give the conditional one type, with a real JSON null
    // for the second. The same form is used for the optional fields below.
    a["endDate"] =
        !recurring && dice.percent(10) ? Json(at(start.addDays(dice.between(1, 6)))) : Json(nullptr);
    if (dice.percent(70)) {
        // Starts fall on quarter hours from 6:00 to 21:45 and last 15 to 120 minutes. The latest
        // end is 21:45 plus 120 minutes, 23:45, so an activity ends on the day it starts.
        const int hour = dice.between(6, 21);
        const int minute = dice.between(0, 3) * 15;
        a["dueTime"] = at(start, hour, minute);
        const int length = dice.between(1, 8) * 15;
        a["endTime"] = dice.percent(70) ? Json(at(QDateTime(start, QTime(hour, minute)).addSecs(length * 60)))
                                        : Json(nullptr);
    } else {
        a["dueTime"] = nullptr;
        a["endTime"] = nullptr;
    }
    a["iconName"] = dice.percent(50) ? Json("star") : Json(nullptr);
    Json tagIds = Json::array();
    // The count is drawn once, in the loop's initialiser; 60 in 100 activities get no tag. Picks
    // are independent, so one tag can appear twice.
    for (int n = dice.percent(40) ? dice.between(1, 3) : 0; n > 0; --n)
        tagIds.push_back(tags[std::size_t(dice.between(0, int(tags.size()) - 1))]);
    a["tagIds"] = tagIds;
    Json pageIds = Json::array();
    if (dice.percent(5)) pageIds.push_back(pages[std::size_t(dice.between(0, int(pages.size()) - 1))]);
    a["knowledgeItemIds"] = pageIds;
    a["relatedActivityIds"] = Json::array();
    a["createdAt"] = at(created);
    a["updatedAt"] = at(created.addDays(dice.between(0, 10)));
    Json completed = Json::array();
    if (recurring)
        for (int n = dice.between(0, 10); n > 0; --n)
            completed.push_back(at(today.addDays(-dice.between(1, 40))));
    // `back` needs an element, so an empty list, as each single activity has, gives null.
    a["lastCompletedOn"] = completed.empty() ? Json(nullptr) : completed.back();
    a["completedDates"] = completed;
    a["sortOrder"] = dice.percent(20) ? Json(index) : Json(nullptr);
    Json repeatDays = Json::array();
    // Only periodicities 4 and 7 carry days, one to three picks from 1 to 7; the others keep an
    // empty array.
    if (periodicity == 4 || periodicity == 7)
        for (int n = dice.between(1, 3); n > 0; --n)
            repeatDays.push_back(dice.between(1, 7));
    a["repeatDays"] = repeatDays;
    a["repeatEndDate"] =
        recurring && dice.percent(20) ? Json(at(today.addDays(dice.between(10, 400)))) : Json(nullptr);
    a["repeatInterval"] = recurring && dice.percent(25) ? dice.between(2, 4) : 1;
    a["repeatCount"] = nullptr;
    // Pattern and week go together and belong to periodicity 5 alone; the others write null
    // instead of dropping the keys.
    a["monthlyPattern"] = periodicity == 5 ? Json(dice.between(0, 2)) : Json(nullptr);
    a["weekOfMonth"] = periodicity == 5 ? Json(dice.between(1, 4)) : Json(nullptr);
    a["pinnedToTimeline"] = dice.percent(3);
    a["showOnTimeline"] = !dice.percent(5);
    a["showInList"] = true;
    a["showInCategories"] = true;
    // The top byte is fixed at 0xFF and the 24 bits below are drawn. The value is built unsigned
    // and widened to 64 bits to stay positive: 0xFF000000 is 4278190080, more than a 32-bit int
    // holds.
    a["colorValue"] =
        dice.percent(30) ? Json(qint64(0xFF000000u | unsigned(dice.between(0, 0xFFFFFF)))) : Json(nullptr);
    a["notificationMinutesBefore"] = nullptr;
    a["isDeleted"] = dice.percent(2);
    a["version"] = 1;
    a["rootSeriesId"] = nullptr;
    a["originalDueDate"] = nullptr;
    a["parentActivityId"] = nullptr;
    if (recurring) series.push_back(id);
    return a;
}

// A day of a series as the series gives it: nothing overridden, not deleted.
Json exceptionOf(const std::string &id, const Json &seriesId, QDate day, const std::string &made) {
    // The JSON library makes an object of this list because each element is a pair that begins
    // with a string. One element of another shape would turn the whole into an array.
    return Json{{"id", id},
                {"seriesId", seriesId},
                {"originalDate", at(day)},
                {"overrideDueTime", nullptr},
                {"overrideEndTime", nullptr},
                {"overrideNotificationMinutesBefore", nullptr},
                {"overrideTitle", nullptr},
                {"overrideIconName", nullptr},
                {"overrideDescription", nullptr},
                {"overrideType", nullptr},
                {"overridePriority", nullptr},
                {"overrideStatus", nullptr},
                {"overrideColorValue", nullptr},
                {"overrideTagIds", nullptr},
                {"overrideKnowledgeItemIds", nullptr},
                {"isDeleted", false},
                {"version", 1},
                {"createdAt", made},
                {"updatedAt", made}};
}

// Changes one day of a series picked at random: half of the rows delete the day, the others give
// it a new start on a full hour from 6 to 21, never both. `series` must hold at least one id.
Json exception(Dice &dice, QDate today, const std::vector<std::string> &series) {
    const QDate day = today.addDays(dice.between(-30, 60));
    const bool deleted = dice.percent(50);
    const std::string id = dice.uuid();
    const std::string &seriesId = series[std::size_t(dice.between(0, int(series.size()) - 1))];
    // Made 40 days back, before the earliest day that can be drawn, which is 30 days back.
    Json row = exceptionOf(id, seriesId, day, at(today.addDays(-40), 9));
    if (!deleted) row["overrideDueTime"] = at(day, dice.between(6, 21));
    row["isDeleted"] = deleted;
    return row;
}

// Headings, marked paragraphs, lists, to-dos and now and then a table: 2 to 20 KB of content.
QString pageContent(Dice &dice) {
    BlockList blocks;
    const int sections = dice.between(1, 6);
    for (int s = 0; s < sections; ++s) {
        blocks.append(TextBlock::create(dice.words(3), {.type = TextBlockType::heading2}));
        for (int p = dice.between(2, 8); p > 0; --p) {
            const QString line = dice.words(dice.between(8, 40));
            TextMarks marks;
            // Both marks fit whatever is drawn: the shortest line is eight words of four letters
            // with seven spaces, 39 characters.
            if (dice.percent(50)) marks.append({0, 4, TextMarkType::bold, std::nullopt});
            if (dice.percent(30)) marks.append({5, 9, TextMarkType::italic, std::nullopt});
            const int kind = dice.between(0, 9);
            // Of ten values, six give a paragraph, two a bullet and two a checkbox.
            const TextBlockType type = kind < 6   ? TextBlockType::paragraph
                                       : kind < 8 ? TextBlockType::bulletList
                                                  : TextBlockType::checkbox;
            blocks.append(
                TextBlock::create(line, {.type = type, .checked = dice.percent(50), .marks = marks}));
        }
        if (dice.percent(15))
            blocks.append(TableBlock::create({{dice.words(1), dice.words(1)}, {dice.words(2), dice.words(2)}},
                                             {160, 160}));
    }
    return BlockSerializer::serialize(*EditorDocument::create(std::move(blocks)));
}

// A page as the program exports it: no icon, tags, star or parent unless the caller sets them.
Json storedPage(const std::string &id, const std::string &title, const std::string &content,
                const std::string &made) {
    // Creation and update share one time, so a page made here counts as unchanged since it was
    // made.
    return Json{{"id", id},
                {"title", title},
                {"content", content},
                {"tags", Json::array()},
                {"categoryId", nullptr},
                {"iconName", nullptr},
                {"tagIds", Json::array()},
                {"createdAt", made},
                {"updatedAt", made},
                {"sortOrder", 0},
                {"isFavorite", false},
                {"isFullWidth", false},
                {"hideFromGraph", false},
                {"isDeleted", false},
                {"version", 1},
                {"parentId", nullptr}};
}

QByteArray dumped(const Json &backup) {
    // Indented by two spaces. The library throws when a string is not valid UTF-8.
    const std::string text = backup.dump(2);
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Has to be called for the indexes 0, 1, 2 and so on in turn: `depths` gains one entry per call
// and is read for the pages before this one. `earlier` may already hold all ids, but only those
// below `index` are used, so a parent always precedes its child and no cycle can arise.
Json page(Dice &dice, int index, QDate today, const std::string &id, const std::vector<std::string> &earlier,
          std::vector<int> &depths, const std::vector<std::string> &tags) {
    std::string parent;
    int level = 0;
    // A third are sub-pages of an earlier page, at most five levels deep.
    if (index > 10 && dice.percent(33)) {
        // Up to eight picks for a parent whose depth is below 4. A parent at depth 3 puts the page
        // at 4, the fifth level counted from 0. When all eight picks are too deep, the page stays
        // at the top.
        for (int tries = 0; tries < 8 && parent.empty(); ++tries) {
            const int candidate = dice.between(0, index - 1);
            if (depths[std::size_t(candidate)] < 4) {
                parent = earlier[std::size_t(candidate)];
                level = depths[std::size_t(candidate)] + 1;
            }
        }
    }
    // Top-level pages are entered too, with 0, which keeps positions in `depths` equal to page
    // indexes.
    depths.push_back(level);
    const std::string made = at(today.addDays(-dice.between(1, 700)), 10);
    Json tagIds = Json::array();
    if (dice.percent(30)) tagIds.push_back(tags[std::size_t(dice.between(0, int(tags.size()) - 1))]);
    const std::string title = text(QStringLiteral("%1 %2").arg(dice.words(dice.between(1, 3))).arg(index));
    const std::string content = text(pageContent(dice));
    Json stored = storedPage(id, title, content, made);
    stored["iconName"] = dice.percent(40) ? Json("lightbulb") : Json(nullptr);
    stored["tagIds"] = std::move(tagIds);
    stored["sortOrder"] = index;
    stored["isFavorite"] = dice.percent(10);
    if (!parent.empty()) stored["parentId"] = parent;
    return stored;
}

// Lists the caller has no rows for stay present as empty arrays, and callers replace them by key.
// The export time is the one value in UTC: 7:00 local time at UTC+3 is written as 04:00:00.000Z.
Json backupOf(Json activities, QDate today) {
    return Json{{"version", 2},
                {"exportedAt", at(QDateTime(today, QTime(7, 0)).toUTC()) + "Z"},
                {"activities", std::move(activities)},
                {"activityExceptions", Json::array()},
                {"activityTemplates", Json::array()},
                {"tags", Json::array()},
                {"knowledgeItems", Json::array()}};
}

// A single activity that starts and ends on `day`, so `end` should be later than `start`. Keys
// such as endDate, which `activity` writes as null, are left out here, so a reader meets absent
// keys as well as nulls.
Json plainActivity(std::string id, std::string title, QDate day, QTime start, QTime end) {
    const std::string made = at(day.addDays(-10), 8);
    return Json{{"id", std::move(id)},
                {"title", std::move(title)},
                {"description", ""},
                {"type", 1},
                {"status", 0},
                {"priority", 1},
                {"periodicity", 0},
                {"dueDate", at(day)},
                {"dueTime", at(QDateTime(day, start))},
                {"endTime", at(QDateTime(day, end))},
                {"tagIds", Json::array()},
                {"knowledgeItemIds", Json::array()},
                {"relatedActivityIds", Json::array()},
                {"createdAt", made},
                {"updatedAt", made},
                {"completedDates", Json::array()},
                {"repeatDays", Json::array()},
                {"repeatInterval", 1},
                {"isDeleted", false},
                {"version", 1}};
}

} // namespace

// Holds a series that began ten days ago and a single task for today from 10:00 to 11:00. Ids and
// titles are fixed, so a test can look for them.
QByteArray smallBackup(QDate today) {
    Json habit = plainActivity("8d7f3a52-0c1e-4b6a-9f34-2a5c7e9b1d01", "Morning run", today.addDays(-10),
                               QTime(9, 0), QTime(9, 30));
    habit["type"] = 0;
    // Turns the plain row into a series; its dueDate then serves as the first day.
    habit["periodicity"] = 1;
    habit["completedDates"] = Json::array({at(today.addDays(-2)), at(today.addDays(-1))});
    // Repeats the last entry of completedDates, so the two have to be changed together.
    habit["lastCompletedOn"] = at(today.addDays(-1));
    Json task = plainActivity("3b9e6c14-7a2d-4f85-b0c3-5d1e8f2a6c02", "Write report", today, QTime(10, 0),
                              QTime(11, 0));
    return dumped(backupOf(Json::array({habit, task}), today));
}

QByteArray longPageBackup(QDate today) {
    // Parsed back from the small backup, so both activities come along unchanged and only the
    // pages are replaced.
    Json backup = Json::parse(smallBackup(today).toStdString());
    BlockList blocks;
    for (int line = 1; line <= 150; ++line)
        blocks.append(TextBlock::create(QStringLiteral("Line %1").arg(line)));
    const std::string made = at(today.addDays(-3), 10);
    backup["knowledgeItems"] = Json::array(
        {storedPage(kLongPageId, "Long read",
                    text(BlockSerializer::serialize(*EditorDocument::create(std::move(blocks)))), made)});
    return dumped(backup);
}

QByteArray fullDayBackup(QDate today) {
    Json activities = Json::array();
    // One-hour tasks without gaps: n = 1 runs from 7:00 to 8:00 and n = 14 from 20:00 to 21:00.
    // The number is padded to twelve digits to fill the last group of the id, so 7 ends in
    // 000000000007. Beyond n = 16 the end would be hour 24, which QTime does not accept.
    for (int n = 1; n <= 14; ++n)
        activities.push_back(plainActivity(
            QStringLiteral("7a1c0e52-4b3d-4e6f-8a90-%1").arg(n, 12, 10, QLatin1Char('0')).toStdString(),
            QStringLiteral("Task %1").arg(n).toStdString(), today, QTime(6 + n, 0), QTime(7 + n, 0)));
    return dumped(backupOf(activities, today));
}

// A series tagged Home with an exception that gives today the tag Work instead, so today's tags
// differ from those of the other days.
QByteArray seriesTagsBackup(QDate today) {
    const std::string made = at(today.addDays(-20), 8);
    Json tags = Json::array();
    int order = 0;
    for (const auto &[id, name] : {std::pair{kHomeTagId, "Home"}, std::pair{kWorkTagId, "Work"}})
        tags.push_back(Json{{"id", id},
                            {"name", name},
                            {"color", qint64(0xFF34C759u)},
                            {"iconName", nullptr},
                            {"sortOrder", order++},
                            {"createdAt", made},
                            {"updatedAt", made},
                            {"isDeleted", false},
                            {"version", 1}});
    Json habit = plainActivity("2f6a9c31-5e7b-4d18-a0c4-7b3e9d1f5a03", "Stretch", today.addDays(-10),
                               QTime(7, 0), QTime(7, 15));
    habit["type"] = 0;
    habit["periodicity"] = 1;
    habit["tagIds"] = Json::array({kHomeTagId});
    // Tied to the series by its id and to the day by originalDate. The series began ten days ago,
    // so today lies within its run.
    Json moved = exceptionOf("6d2c8e47-1a9b-4c53-b7e0-3f5a9d2c8b04", habit["id"], today, made);
    moved["overrideTagIds"] = Json::array({kWorkTagId});
    Json exceptions = Json::array({std::move(moved)});
    Json backup = backupOf(Json::array({habit}), today);
    backup["activityExceptions"] = std::move(exceptions);
    backup["tags"] = std::move(tags);
    return dumped(backup);
}

// One page holds a table whose three rows each have a page of their own below it. The second of
// these links to a further page, Documents, which is stored as its child, so the pages nest three
// levels deep.
QByteArray errandsBackup(QDate today) {
    const std::string made = at(QDateTime(today.addDays(-3), QTime(18, 0)));
    const auto pageOf = [&](const QString &id, const QString &title, const DocumentPtr &content,
                            const QString &parent) {
        Json stored = storedPage(text(id), text(title), text(BlockSerializer::serialize(*content)), made);
        // Without a parent the null from `storedPage` stays, which leaves the page at the top.
        if (!parent.isEmpty()) stored["parentId"] = text(parent);
        return stored;
    };
    const QString owner = QString::fromLatin1(kErrandsPageId);
    const QString documents = QStringLiteral("0b6f2d94-8e1a-4c37-a5d2-6e9c1f4b7a34");
    const QStringList titles{u"Call the plumber"_qs, u"Renew the passport"_qs, u"Book the flights"_qs};
    Json pages = Json::array();
    QList<DbRow> rows;
    for (int n = 0; n < titles.size(); ++n) {
        // Replaces the last character of the owner's id with 1, 2 or 3. The owner's own id must
        // therefore not end in one of these, and the list must stay below ten rows to keep the
        // length.
        const QString pageId = owner.left(owner.size() - 1) + QString::number(n + 1);
        // The row repeats the id and title of its page; both come from the same variables, so they
        // cannot drift apart.
        rows.append(DbRow(QStringLiteral("row-%1").arg(n + 1), pageId, titles[n]));
        BlockList blocks{TextBlock::create(titles[n] + u" this week"_qs)};
        if (n == 1) blocks.append(PageRefBlock::create(std::nullopt, documents, u"Documents"_qs));
        pages.push_back(pageOf(pageId, titles[n], EditorDocument::create(blocks), owner));
    }
    // The parent has to be the id built above for n = 1, the passport page, which also holds the
    // link to this one.
    pages.push_back(pageOf(documents, u"Documents"_qs,
                           EditorDocument::create({TextBlock::create(u"Photo, old passport"_qs)}),
                           QString::fromLatin1(kPassportPageId)));
    const auto table = DatabaseBlock::empty(u"Name"_qs)->copyWith({.title = u"This week"_qs, .rows = rows});
    // The owner is added after its children, so a reader of this backup cannot count on parents
    // coming first.
    pages.push_back(
        pageOf(owner, u"Errands"_qs, EditorDocument::create({table, TextBlock::create(u""_qs)}), {}));
    Json backup = backupOf(Json::array(), today);
    backup["knowledgeItems"] = std::move(pages);
    return dumped(backup);
}

// Works in stages that depend on each other: tags, page ids, pages, activities, exceptions. Each
// stage picks from ids made earlier, and reordering the stages would also change what the seed
// produces.
QByteArray largeBackup(QDate today) {
    Dice dice(20260302);
    std::vector<std::string> tagIds;
    Json tags = Json::array();
    for (int t = 0; t < 20; ++t) {
        tagIds.push_back(dice.uuid());
        // Elements in braces are evaluated from left to right, so the name is drawn before the
        // colour in each build.
        tags.push_back(Json{{"id", tagIds.back()},
                            {"name", text(QStringLiteral("%1 %2").arg(dice.words(1)).arg(t))},
                            {"color", qint64(0xFF000000u | unsigned(dice.between(0, 0xFFFFFF)))},
                            {"iconName", nullptr},
                            {"sortOrder", t},
                            {"createdAt", at(today.addDays(-300))},
                            {"updatedAt", at(today.addDays(-300))},
                            {"isDeleted", false},
                            {"version", 1}});
    }

    // All ids are drawn before the first page is built, so `page` can look up parents and
    // `activity` can link to any page.
    std::vector<std::string> pageIds;
    for (int p = 0; p < kPages; ++p)
        pageIds.push_back(dice.uuid());
    Json pages = Json::array();
    std::vector<int> depths;
    for (int p = 0; p < kPages; ++p)
        pages.push_back(page(dice, p, today, pageIds[std::size_t(p)], pageIds, depths, tagIds));

    Json activities = Json::array();
    // Filled by `activity` as it goes and complete before the first exception picks from it.
    std::vector<std::string> series;
    for (int a = 0; a < kActivities; ++a)
        activities.push_back(activity(dice, a, today, tagIds, pageIds, series));
    Json exceptions = Json::array();
    for (int e = 0; e < 300; ++e)
        exceptions.push_back(exception(dice, today, series));

    // The lists are moved in, as they are large and not needed again.
    const Json root{{"version", 2},
                    {"exportedAt", at(QDateTime(today, QTime(7, 0)).toUTC()) + "Z"},
                    {"activities", std::move(activities)},
                    {"activityExceptions", std::move(exceptions)},
                    {"activityTemplates", Json::array()},
                    {"tags", std::move(tags)},
                    {"knowledgeItems", std::move(pages)}};
    return dumped(root);
}

} // namespace journey_backup
