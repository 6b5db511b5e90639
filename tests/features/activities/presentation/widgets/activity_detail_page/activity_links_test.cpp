/*
 * Exercises the functions behind linking activities as parent and child: refusing links that would
 * form a loop, listing what may be linked, merging tags and finding children. They work on plain
 * lists of activities, so each test builds a small list and compares ids or flags. Results are
 * compared as ordered lists, so the order of the input matters too.
 */
#include "features/activities/presentation/widgets/activity_detail_page/activity_links.h"
#include "support/activity_builder.h"

#include <gtest/gtest.h>

using namespace ActivityLinks;

namespace {

// An activity reduced to its id and parent link, with the id doubling as the title. Without a
// parent it is the top of a chain.
Activity node(const QString &id, std::optional<QString> parent = std::nullopt) {
    return anActivity().id(id).title(id).with([&](Activity::Fields &f) { f.parentActivityId = parent; });
}

} // namespace

// A link is refused when the child already appears on the chain upward from the proposed parent.
// For child a and parent c the chain is c, b, a, so it loops; for child c and parent a the chain
// is just a, so it is free.
TEST(ActivityLinksTest, LoopCheckOverStoredAndPendingParents) {
    // a <- b <- c (c's parent is b, b's parent is a); x and y point at each other; z points nowhere.
    const QList<Activity> all{node("a"),      node("b", "a"),    node("c", "b"), node("x", "y"),
                              node("y", "x"), node("z", "gone"), node("e")};
    struct Case {
        const char *name;
        QString child;
        QString parent;
        // Names an activity and the parent chosen for it but not yet saved. An empty parent inside
        // it means the link was cleared, which differs from having no pending change at all.
        std::optional<PendingParent> pending;
        bool loops;
    };
    // A pending parent is followed in addition to the stored one, not instead of it. With b's
    // parent pending as e, b leads to both a and e, so either of them as the child of b loops.
    const Case cases[] = {
        {"self", "a", "a", {}, true},
        {"own_child_as_parent", "a", "b", {}, true},
        {"grandchild_as_parent", "a", "c", {}, true},
        {"ancestor_as_child", "c", "a", {}, false},
        {"parent_as_child_is_refused", "b", "c", {}, true},
        {"unrelated", "e", "a", {}, false},
        {"loop_elsewhere_ends_walk", "e", "x", {}, false},
        {"broken_chain_ends_walk", "e", "z", {}, false},
        {"unknown_parent", "e", "nobody", {}, false},
        // e's parent chosen in the form (c), not yet stored: making c's chain a child of e loops.
        {"pending_parent_as_child", "c", "e", PendingParent{"e", QStringLiteral("c")}, true},
        {"pending_grandparent_as_child", "a", "e", PendingParent{"e", QStringLiteral("c")}, true},
        {"stored_parent_as_child", "a", "b", {}, true},
        // b's stored parent a, cleared or replaced in the form: the child is written at once but
        // the parent only on save, so closing without saving would keep both links.
        {"stored_parent_as_child_after_clearing_it", "a", "b", PendingParent{"b", std::nullopt}, true},
        {"stored_parent_as_child_while_another_is_pending", "a", "b", PendingParent{"b", QStringLiteral("e")},
         true},
        {"pending_parent_as_child_beside_the_stored_one", "e", "b", PendingParent{"b", QStringLiteral("e")},
         true},
        {"unrelated_child_while_the_parent_is_cleared", "e", "b", PendingParent{"b", std::nullopt}, false},
        {"without_pending_stored_chain_is_free", "c", "e", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wouldCreateCycle(all, c.child, c.parent, c.pending), c.loops);
    }
}

TEST(ActivityLinksTest, CandidatesLeaveOutTheEditedClosedDeletedAndThoseNotOnTheDay) {
    // The weekly activity repeats on weekday 3, Wednesday, and started a week earlier, so it falls
    // on this day although its start date differs.
    const QDate day(2026, 3, 4); // a Wednesday
    const QList<Activity> all{
        anActivity().id("edited").on(day),
        anActivity().id("open").on(day),
        anActivity().id("done").on(day).status(ActivityStatus::completed),
        anActivity().id("cancelled").on(day).status(ActivityStatus::cancelled),
        anActivity().id("gone").on(day).with([](Activity::Fields &f) { f.isDeleted = true; }),
        anActivity().id("tomorrow").on(day.addDays(1)),
        anActivity().id("weekly_wed").weekly({3}).startingOn(day.addDays(-7)),
    };
    const auto ids = [](const QList<Activity> &list) {
        QStringList out;
        for (const Activity &a : list)
            out.append(a.id());
        return out;
    };
    EXPECT_EQ(ids(candidates(all, "edited", QDateTime(day, QTime(10, 0)))),
              (QStringList{"open", "weekly_wed"}));
    // Without a day the date filter is off, so tomorrow's activity joins; completed, cancelled and
    // deleted ones stay out.
    EXPECT_EQ(ids(candidates(all, "edited", std::nullopt)), (QStringList{"open", "tomorrow", "weekly_wed"}));
    // An empty id stands for a new activity: nothing is left out as the edited one.
    EXPECT_EQ(ids(candidates(all, QString(), std::nullopt)),
              (QStringList{"edited", "open", "tomorrow", "weekly_wed"}));
}

TEST(ActivityLinksTest, TagUnionKeepsTheChildsOrderFirst) {
    struct Case {
        QStringList child;
        QStringList form;
        QStringList expected;
    };
    // In the second case the child's b and c come first, then a and d from the form in their own
    // order; b is not repeated.
    const Case cases[] = {
        {{}, {"a", "b"}, {"a", "b"}},
        {{"b", "c"}, {"a", "b", "d"}, {"b", "c", "a", "d"}},
        {{"a"}, {}, {"a"}},
        {{"a", "b"}, {"b", "a"}, {"a", "b"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tagUnion(c.child, c.form), c.expected) << c.child.join(',').toStdString();
}

TEST(ActivityLinksTest, ChildrenAreTheLiveActivitiesNamingTheParent) {
    Activity deletedChild = node("k3", "p");
    deletedChild = anActivity().id("k3").with([](Activity::Fields &f) {
        f.parentActivityId = QStringLiteral("p");
        f.isDeleted = true;
    });
    // k3 names p as its parent but is deleted, and other names a different parent, so only k1 and
    // k2 remain, in list order.
    const QList<Activity> all{node("p"), node("k1", "p"), node("other", "q"), node("k2", "p"), deletedChild};
    QStringList ids;
    for (const Activity &a : childrenOf(all, "p"))
        ids.append(a.id());
    EXPECT_EQ(ids, (QStringList{"k1", "k2"}));
    // p has no parent at all, and an empty id must not match it.
    EXPECT_TRUE(childrenOf(all, QString()).isEmpty());
}
