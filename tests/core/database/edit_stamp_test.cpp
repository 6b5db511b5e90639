#include "core/database/edit_stamp.h"

#include "core/database/converters/iso_date_time_converter.h"

#include <gtest/gtest.h>

namespace {

QDateTime read(const char *text) {
    return IsoDateTimeConverter::fromSql(text).value();
}

// A change's stamp, written as the store writes it, from the stored copy's and this device's time
// (tests run in Berlin, where clocks go back from 03:00 to 02:00 on 25 October 2026).
TEST(EditStampTest, AChangeIsStampedNowOrJustAfterTheCopyItChanges) {
    struct Case {
        const char *name;
        const char *stored;
        const char *now;
        const char *written;
    };
    const Case cases[] = {
        {"an_older_copy_takes_now", "2026-03-02T08:00:00.000", "2026-03-02T09:00:00.000",
         "2026-03-02T09:00:00.000"},
        {"a_copy_from_a_clock_ahead", "2026-03-02T11:00:00.000", "2026-03-02T09:00:00.000",
         "2026-03-02T11:00:00.001"},
        {"a_copy_stamped_at_this_very_time", "2026-03-02T09:00:00.000", "2026-03-02T09:00:00.000",
         "2026-03-02T09:00:00.001"},
        {"into_the_next_day", "2026-03-02T23:59:59.999", "2026-03-02T09:00:00.000",
         "2026-03-03T00:00:00.000"},
        {"a_copy_held_in_utc_stays_in_utc", "2026-03-02T10:59:59.999Z", "2026-03-02T09:00:00.000",
         "2026-03-02T11:00:00.000Z"},
        {"an_older_copy_in_utc_takes_now", "2026-03-02T07:59:59.999Z", "2026-03-02T09:00:00.000",
         "2026-03-02T09:00:00.000"},
        // The wall clock goes on where the instant would go back an hour.
        {"where_clocks_go_back", "2026-10-25T02:59:59.999", "2026-10-25T01:00:00.000",
         "2026-10-25T03:00:00.000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QDateTime written = EditStamp::after(read(c.now), std::optional(read(c.stored)));
        EXPECT_EQ(IsoDateTimeConverter::toText(written).toStdString(), c.written);
        EXPECT_GT(read(c.written), read(c.stored)) << "read back, it is later than the copy";
    }
    EXPECT_EQ(EditStamp::after(read("2026-03-02T09:00:00.000"), std::nullopt),
              read("2026-03-02T09:00:00.000"));
}

} // namespace
