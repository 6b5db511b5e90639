/*
 * Checks the copy rules of Tag. A field given to copyWith replaces the old one, and a field left
 * out is kept. An empty icon therefore cannot mean clear it, which is why a separate flag does
 * that and wins over a new icon.
 */
#include "core/tags/domain/entities/tag.h"

#include <gtest/gtest.h>

namespace {

Tag workTag() {
    return Tag({.id = "t1",
                .name = "Work",
                .color = 0xFF112233,
                .iconName = "briefcase",
                .sortOrder = 1,
                .createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0)),
                .version = 4});
}

} // namespace

TEST(TagTest, ResetIconNameWinsOverANewIcon) {
    EXPECT_FALSE(workTag().copyWith({.iconName = "star", .resetIconName = true}).iconName());
    EXPECT_EQ(workTag().copyWith({.iconName = "star"}).iconName(), "star");
    EXPECT_EQ(workTag().copyWith({.name = "Job"}).iconName(), "briefcase");
}

TEST(TagTest, CopyReplacesGivenFieldsAndAlwaysKeepsVersion) {
    const QDateTime created(QDate(2026, 1, 1), QTime(0, 0));
    const QDateTime updated(QDate(2026, 3, 3), QTime(10, 0));
    const Tag copy = workTag().copyWith({.id = "t2",
                                         .name = "Job",
                                         .color = 0xFF000000,
                                         .sortOrder = -1,
                                         .createdAt = created,
                                         .updatedAt = updated});
    // The icon was not given and stays. The version stays at 4 as well, although other fields
    // changed.
    EXPECT_EQ(copy, Tag({.id = "t2",
                         .name = "Job",
                         .color = 0xFF000000,
                         .iconName = "briefcase",
                         .sortOrder = -1,
                         .createdAt = created,
                         .updatedAt = updated,
                         .version = 4}));
    // Equal tags must have equal hashes, or lookups in a hash container would miss them.
    EXPECT_EQ(qHash(workTag().copyWith({})), qHash(workTag()));
}
