/*
 * Translates between stored icon texts and icons through one constant table, searched from the top
 * in both directions. Reading a text tries the names first and then a number, while writing goes
 * by code point and gives back a name, so an icon stored as a number is written as a name the next
 * time. The picker's list holds names only and is resolved through the same lookup, which ties its
 * spelling to the table. Nothing here changes at run time, so there is no set-up and no order of
 * calls to keep.
 */
#include "shared/utils/icon_names.h"

#include <array>
#include <utility>

namespace {

// The name points at a string literal, which lives as long as the program, so an entry owns
// nothing and the tables can be constants.
struct Entry {
    const char16_t *name;
    char32_t codePoint;
};

// Stored names and the classic filled icons they stand for; the order decides which name a
// code point reads back as.
constexpr std::array<Entry, 80> kTable{{
    {u"check_circle", 0xE86C},
    {u"favorite", 0xE87D},
    {u"star", 0xE838},
    {u"lightbulb", 0xE0F0},
    {u"flag", 0xE153},
    {u"bookmark", 0xE866},
    {u"calendar_today", 0xE935},
    {u"alarm", 0xE855},
    {u"work", 0xE8F9},
    {u"school", 0xE80C},
    {u"laptop", 0xE31E},
    {u"book", 0xE865},
    {u"library_books", 0xE02F},
    {u"assignment", 0xE85D},
    {u"description", 0xE873},
    {u"edit_note", 0xE745},
    {u"fitness_center", 0xEB43},
    {u"spa", 0xEB4C},
    {u"self_improvement", 0xEA78},
    {u"favorite_border", 0xE87E},
    {u"local_hospital", 0xE548},
    {u"healing", 0xE3F3},
    {u"medical_services", 0xF109},
    {u"psychology", 0xEA4A},
    {u"palette", 0xE40A},
    {u"brush", 0xE3AE},
    {u"music_note", 0xE405},
    {u"theater_comedy", 0xEA66},
    {u"photo_camera", 0xE412},
    {u"movie", 0xE02C},
    {u"draw", 0xE746},
    {u"color_lens", 0xE3B7},
    {u"sports_soccer", 0xEA2F},
    {u"sports_basketball", 0xEA26},
    {u"sports_tennis", 0xEA32},
    {u"sports_baseball", 0xEA51},
    {u"pool", 0xEB48},
    {u"sports_martial_arts", 0xEAE9},
    {u"directions_run", 0xE566},
    {u"directions_bike", 0xE52F},
    {u"flight", 0xE539},
    {u"luggage", 0xF235},
    {u"map", 0xE55B},
    {u"explore", 0xE87A},
    {u"public", 0xE80B},
    {u"terrain", 0xE564},
    {u"beach_access", 0xEB3E},
    {u"sailing", 0xE502},
    {u"attach_money", 0xE227},
    {u"account_balance", 0xE84F},
    {u"credit_card", 0xE870},
    {u"savings", 0xE2EB},
    {u"currency_exchange", 0xEB70},
    {u"trending_up", 0xE8E5},
    {u"paid", 0xF041},
    {u"wallet", 0xF8FF},
    {u"home", 0xE88A},
    {u"cleaning_services", 0xF0FF},
    {u"kitchen", 0xEB47},
    {u"local_laundry_service", 0xE54A},
    {u"checkroom", 0xF19E},
    {u"dinner_dining", 0xEA57},
    {u"shower", 0xF061},
    {u"bed", 0xEFDF},
    {u"people", 0xE7FB},
    {u"group", 0xE7EF},
    {u"restaurant", 0xE56C},
    {u"pets", 0xE91D},
    {u"nature", 0xE406},
    {u"family_restroom", 0xF1A2},
    {u"volunteer_activism", 0xEA70},
    {u"handshake", 0xEBCB},
    {u"code", 0xE86F},
    {u"computer", 0xE30A},
    {u"phone_android", 0xE324},
    {u"devices", 0xE1B1},
    {u"bug_report", 0xE868},
    {u"storage", 0xE1DB},
    {u"cloud", 0xE2BD},
    {u"developer_mode", 0xE1B0},
}};

// The names the picker offers, in display order. Each must be spelled exactly as in kTable,
// because pickerIcons() uses the lookup result without checking it. The array size must equal the
// number of names: a larger size compiles but leaves null pointers at the end. A table name left
// out here, such as "brush", can still be read from stored data.
constexpr std::array<const char16_t *, 70> kPicker{
    u"favorite",
    u"fitness_center",
    u"work",
    u"school",
    u"attach_money",
    u"people",
    u"home",
    u"flight",
    u"palette",
    u"music_note",
    u"sports_soccer",
    u"spa",
    u"psychology",
    u"restaurant",
    u"pets",
    u"nature",
    u"lightbulb",
    u"star",
    u"flag",
    u"bookmark",
    u"calendar_today",
    u"alarm",
    u"laptop",
    u"book",
    u"library_books",
    u"assignment",
    u"description",
    u"edit_note",
    u"local_hospital",
    u"healing",
    u"medical_services",
    u"theater_comedy",
    u"photo_camera",
    u"movie",
    u"draw",
    u"color_lens",
    u"sports_basketball",
    u"sports_tennis",
    u"pool",
    u"directions_run",
    u"directions_bike",
    u"map",
    u"explore",
    u"public",
    u"beach_access",
    u"sailing",
    u"account_balance",
    u"credit_card",
    u"savings",
    u"trending_up",
    u"paid",
    u"wallet",
    u"cleaning_services",
    u"kitchen",
    u"local_laundry_service",
    u"dinner_dining",
    u"shower",
    u"bed",
    u"group",
    u"family_restroom",
    u"volunteer_activism",
    u"handshake",
    u"code",
    u"computer",
    u"phone_android",
    u"devices",
    u"bug_report",
    u"storage",
    u"cloud",
    u"developer_mode",
};

// Accepts a whole decimal number or one after a "0x" prefix, so "59448" and "0xE838" give the same
// value. Empty text, stray characters and values too large for long long leave ok false and give
// none.
std::optional<long long> parseInteger(const QString &text) {
    bool ok = false;
    long long value = 0;
    if (text.startsWith(u"0x") || text.startsWith(u"0X")) {
        value = text.mid(2).toLongLong(&ok, 16);
        // "0x-5" and "0x+5" are not numbers.
        if (ok && (text.size() < 3 || !text.at(2).isLetterOrNumber())) ok = false;
    } else {
        value = text.toLongLong(&ok, 10);
        // toLongLong skips white space around the digits, so " 5" would pass without this
        // comparison.
        if (ok && text.trimmed() != text) ok = false;
    }
    if (!ok) return std::nullopt;
    return value;
}

} // namespace

namespace IconNames {

// Absent text, an unknown name and a number outside the table all give none, so a caller can't
// tell these cases apart.
std::optional<AppIcon> iconFromName(const std::optional<QString> &name) {
    if (!name) return std::nullopt;
    for (const auto &entry : kTable)
        if (*name == QStringView(entry.name)) return AppIcon::filled(entry.codePoint);
    // Reached only when no name matched, so a name takes precedence over a number. "0xE838" fails
    // the first loop, parses to 59448 and finds the entry for "star" in the second.
    const auto number = parseInteger(*name);
    if (!number) return std::nullopt;
    for (const auto &entry : kTable)
        if (static_cast<long long>(entry.codePoint) == *number) return AppIcon::filled(entry.codePoint);
    return std::nullopt;
}

std::optional<QString> iconToName(const std::optional<AppIcon> &icon) {
    // The table describes filled icons only. The same code point in another family may be a
    // different picture, so it must not be given a name from here.
    if (!icon || icon->family != IconFamily::iconsFilled) return std::nullopt;
    for (const auto &entry : kTable)
        if (entry.codePoint == icon->codePoint) return QString::fromUtf16(entry.name);
    return std::nullopt;
}

QStringList tableNames() {
    QStringList names;
    for (const auto &entry : kTable)
        names.append(QString::fromUtf16(entry.name));
    return names;
}

// Builds a new list on each call, with one table search for each name.
QList<AppIcon> pickerIcons() {
    QList<AppIcon> icons;
    // The dereference relies on the name being in kTable; a misspelled one would be undefined
    // behaviour, not a skipped icon.
    for (const char16_t *name : kPicker)
        icons.append(*iconFromName(QString::fromUtf16(name)));
    return icons;
}

} // namespace IconNames
