// Why a save failed, as the plate words it: what SQLite said, in the user's language.
#include "shared/widgets/save_failure_plate.h"

#include "core/database/store_failure.h"
#include "core/l10n/app_localizations_en.h"
#include "core/l10n/app_localizations_ru.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    int code; // SQLite's primary result code, as the store passes it on
    const char16_t *said;
    const char16_t *english;
    const char16_t *russian;
};

TEST(SaveFailurePlateTest, TheReasonsAUserCanActOnAreToldInTheirLanguageAndTheRestInSQLitesWords) {
    const AppLocalizationsEn en;
    const AppLocalizationsRu ru;
    const Case cases[] = {
        {13, u"database or disk is full", u"the disk is full", u"диск заполнен"},
        {8, u"attempt to write a readonly database", u"the database file is read-only",
         u"файл базы данных доступен только для чтения"},
        // What a file-size limit comes back as.
        {10, u"disk I/O error", u"the disk could not be written to", u"не удалось записать на диск"},
        {11, u"database disk image is malformed", u"the database file is damaged",
         u"файл базы данных повреждён"},
        {26, u"file is not a database", u"the database file is damaged", u"файл базы данных повреждён"},
        {5, u"database is locked", u"the database file is in use by another program",
         u"файл базы данных занят другой программой"},
        {14, u"unable to open database file", u"the database file cannot be opened",
         u"не удаётся открыть файл базы данных"},
        // Anything else keeps SQLite's own words, as a clause.
        {1, u"near \"x\": syntax error", u"near \"x\": syntax error", u"near \"x\": syntax error"},
        {19, u"UNIQUE constraint failed", u"UNIQUE constraint failed", u"UNIQUE constraint failed"},
        {19, u"Constraint failed", u"constraint failed", u"constraint failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const Failure failure = storeFailure(u"Failed to save"_qs,
                                             DbError{.message = QString::fromUtf16(c.said), .code = c.code});
        EXPECT_EQ(SaveFailurePlate::reasonOf(failure, en, {}), QString::fromUtf16(c.english));
        EXPECT_EQ(SaveFailurePlate::reasonOf(failure, ru, {}), QString::fromUtf16(c.russian));
    }
}

} // namespace
