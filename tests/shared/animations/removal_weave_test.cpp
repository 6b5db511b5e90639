#include "shared/animations/removal_weave.h"

#include <gtest/gtest.h>

namespace {

using RemovalWeave::Entry;

Entry live(const char *key) {
    return {QString::fromLatin1(key), false, std::nullopt};
}
Entry leaving(const char *key, std::optional<const char *> anchor) {
    return {QString::fromLatin1(key), true,
            anchor ? std::optional(QString::fromLatin1(*anchor)) : std::nullopt};
}
QStringList keys(std::initializer_list<const char *> list) {
    QStringList out;
    for (const char *key : list)
        out << QString::fromLatin1(key);
    return out;
}

TEST(RemovalWeave, OnlyUpdatesWithoutAdditionsAndAtMostTwoRemovalsAnimate) {
    const QList<Entry> abc{live("a"), live("b"), live("c")};
    struct Case {
        const char *name;
        QStringList next;
        bool animates;
    };
    const Case cases[] = {
        {"one removed", keys({"b", "c"}), true},
        {"two removed", keys({"c"}), true},
        {"three removed", QStringList{}, false},
        {"one removed, one added", keys({"b", "c", "d"}), false},
        {"only reordered", keys({"c", "b", "a"}), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RemovalWeave::animates(abc, c.next, 2), c.animates) << c.name;
    EXPECT_TRUE(RemovalWeave::animates({live("a"), leaving("x", "a")}, keys({"a"}), 2))
        << "rows already collapsing do not count";
}

TEST(RemovalWeave, LeavingRowsStayBehindTheRowBeforeThem) {
    struct Case {
        const char *name;
        QList<Entry> before;
        QStringList next;
        QList<Entry> woven;
    };
    const Case cases[] = {
        {"the first row leaves and keeps the top",
         {live("a"), live("b"), live("c")},
         keys({"b", "c"}),
         {leaving("a", std::nullopt), live("b"), live("c")}},
        {"two neighbours leave one behind the other",
         {live("a"), live("b"), live("c")},
         keys({"a"}),
         {live("a"), leaving("b", "a"), leaving("c", "b")}},
        {"a later removal lands just after an earlier one",
         {leaving("a", std::nullopt), live("b"), live("c")},
         keys({"c"}),
         {leaving("a", std::nullopt), leaving("b", "a"), live("c")}},
        {"a row whose anchor has finished is dropped",
         {live("b"), leaving("x", "gone"), live("c")},
         keys({"b", "c"}),
         {live("b"), live("c")}},
        {"a row leaving behind a dropped row goes with it",
         {live("a"), leaving("c", "gone"), live("d"), live("e")},
         keys({"a", "e"}),
         {live("a"), live("e")}},
        {"leaving rows follow their anchor when the rest is reordered",
         {live("a"), live("b"), live("c")},
         keys({"c", "a"}),
         {live("c"), live("a"), leaving("b", "a")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RemovalWeave::weave(c.before, c.next), c.woven) << c.name;
}

} // namespace
