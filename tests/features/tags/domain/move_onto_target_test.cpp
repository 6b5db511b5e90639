/*
 * Runs a table of single moves through moveOntoTarget and compares the whole resulting list. The
 * dragged id takes the position the target held, so it ends up after the target when moved forward
 * and before it when moved backward. A move that changes nothing, or names an id not in the list,
 * must give std::nullopt.
 */
#include "features/tags/domain/move_onto_target.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(MoveOntoTargetTest, ForwardLandsAfterTheTargetBackwardBefore) {
    struct Case {
        const char *name;
        QStringList list;
        QString dragged, target;
        std::optional<QStringList> expected;
    };
    const QStringList abcd{"A", "B", "C", "D"};
    // Dragging A onto C in A B C D gives B C A D: A takes index 2 and C slides back to index 1.
    const Case cases[] = {
        {"forward", abcd, "A", "C", QStringList{"B", "C", "A", "D"}},
        {"backward", abcd, "C", "A", QStringList{"C", "A", "B", "D"}},
        {"onto itself", abcd, "A", "A", std::nullopt},
        {"unknown dragged", abcd, "X", "A", std::nullopt},
        {"unknown target", abcd, "A", "X", std::nullopt},
        {"pages: B onto D in all pages",
         {"A", "B", "C", "D", "E"},
         "B",
         "D",
         QStringList{"A", "C", "D", "B", "E"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(moveOntoTarget(c.list, c.dragged, c.target, [](const QString &id) { return id; }),
                  c.expected);
    }
}
