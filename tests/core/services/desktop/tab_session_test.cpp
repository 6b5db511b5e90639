/*
 * Tests how the tab session and the window placement are read from and written to JSON, and how a
 * saved frame is brought back onto the screens. Reading has three outcomes: an error when a value
 * has the wrong kind, success without a value when too much is missing, and success with a value.
 * Hence the two dereferences on some results.
 */
#include "core/services/desktop/tab_session.h"
#include "core/services/desktop/window_placement.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Reports a read error as a test failure and then returns nullopt, so an expected nullopt cannot
// hide an error.
std::optional<TabSession> session(const char *text) {
    auto read = TabSession::fromMap(Json::parse(text));
    EXPECT_TRUE(read) << text;
    return read ? *read : std::nullopt;
}

TEST(TabSessionTest, GivesNoSessionWithoutAUsableTab) {
    EXPECT_EQ(session(R"({"tabs": []})"), std::nullopt);
    // A missing destination, a null one and an entry that is no object are skipped without an
    // error. A destination of the wrong kind, such as 4, is an error instead.
    EXPECT_EQ(session(R"({"tabs": [{"openStack": []}, {"destination": null}, 3]})"), std::nullopt);
    EXPECT_EQ(session(R"({})"), std::nullopt);
}

TEST(TabSessionTest, ActiveIndexDropsItsFractionAndStaysInRange) {
    // Three tabs allow the indexes 0 to 2. So 7 becomes 2, -3 becomes 0 and 1.9 is cut to 1.
    // Converting 1e300 straight to int would be undefined, so it has to be limited first.
    const std::pair<const char *, int> cases[] = {{"7", 2}, {"1.9", 1}, {"-3", 0}, {"null", 0}, {"1e300", 2}};
    for (const auto &[index, expected] : cases) {
        const std::string text =
            std::string(R"({"tabs": [{"destination": "activities"}, {"destination": "tags"},
            {"destination": "knowledge"}], "activeIndex": )") +
            index + "}";
        auto read = session(text.c_str());
        ASSERT_TRUE(read) << index;
        EXPECT_EQ(read->activeIndex, expected) << index;
    }
}

TEST(TabSessionTest, DropsIncompleteOpenRecordsButKeepsTheirTab) {
    // The first record lacks an id and the last is no object, so just the middle one stays. The
    // missing activeIndex is no error either.
    auto read = session(R"({"tabs": [{"destination": "knowledge", "openStack": [
        {"kind": "knowledgeEditor"}, {"kind": "knowledgeEditor", "id": "p1"}, "junk"]}]})");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->tabs.size(), 1);
    EXPECT_EQ(read->tabs[0].openStack, QList<OpenRecord>({{"knowledgeEditor", "p1"}}));
}

TEST(TabSessionTest, ValuesOfTheWrongKindAreErrors) {
    // These call fromMap directly, because session() would count the expected error as a failure.
    // The string "0" is not converted to a number.
    for (const char *text : {R"({"tabs": {}})", R"({"tabs": [{"destination": 4}]})",
                             R"({"tabs": [{"destination": "tags", "openStack": 1}]})",
                             R"({"tabs": [{"destination": "tags", "openStack": [{"kind": 1, "id": "x"}]}]})",
                             R"({"tabs": [{"destination": "tags"}], "activeIndex": "0"})"})
        EXPECT_FALSE(TabSession::fromMap(Json::parse(text))) << text;
}

TEST(TabSessionTest, WritesItsKeysInOrderAndReadsThemBack) {
    const TabSession saved{{{"knowledge", {{"knowledgeEditor", "p1"}}}, {"tags", {}}}, 1};
    // The exact text can be compared because ordered_json keeps keys in the order they were added.
    // An empty stack is written as [] and not left out.
    EXPECT_EQ(saved.toMap().dump(),
              R"({"tabs":[{"destination":"knowledge","openStack":[{"kind":"knowledgeEditor","id":"p1"}]},)"
              R"({"destination":"tags","openStack":[]}],"activeIndex":1})");
    EXPECT_EQ(*TabSession::fromMap(saved.toMap()), saved);
}

TEST(WindowPlacementTest, NeedsWidthAndHeightAndReadsTheRestAsOptional) {
    EXPECT_EQ(*WindowPlacement::fromMap(Json::parse(R"({"x": 5, "y": 6, "maximized": true})")), std::nullopt);
    auto sized = WindowPlacement::fromMap(Json::parse(R"({"width": 900, "height": 700})"));
    ASSERT_TRUE(sized && *sized);
    EXPECT_EQ(**sized, (WindowPlacement{.width = 900, .height = 700}));
    EXPECT_FALSE(WindowPlacement::fromMap(Json::parse(R"({"width": "900", "height": 700})")));
    EXPECT_FALSE(WindowPlacement::fromMap(Json::parse(R"({"width": 900, "height": 700, "fullscreen": 1})")));
    // An unset position is written as null, and the size falls back to 1200 by 800.
    EXPECT_EQ(WindowPlacement{.x = 1.5}.toMap().dump(),
              R"({"x":1.5,"y":null,"width":1200.0,"height":800.0,"maximized":false,"fullscreen":false})");
}

TEST(WindowPlacementTest, KeepsAFrameReachableOnTheCurrentScreens) {
    const QList<QRectF> screens{QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1280, 1024)};
    struct Case {
        QRectF saved;
        QRectF expected;
    };
    // The lost frame ends up in the bottom right corner of the second screen: x is 1920 + 1280 -
    // 800 = 2400 and y is 1024 - 600 = 424. The frame at -700 still shows 100 units of its width,
    // so it is not moved. The oversized one is cut to the screen's size.
    const Case cases[] = {
        {QRectF(100, 100, 800, 600), QRectF(100, 100, 800, 600)},     // on the first screen
        {QRectF(2000, 50, 800, 600), QRectF(2000, 50, 800, 600)},     // on the second
        {QRectF(-700, 100, 800, 600), QRectF(-700, 100, 800, 600)},   // partly off, still grabbable
        {QRectF(5000, 3000, 800, 600), QRectF(2400, 424, 800, 600)},  // a screen that is gone
        {QRectF(-3000, -2000, 800, 600), QRectF(0, 0, 800, 600)},     // far to the top left
        {QRectF(6000, 200, 3000, 2000), QRectF(1920, 0, 1280, 1024)}, // larger than the screen
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowPlacement::keepOnScreen(c.saved, screens), c.expected)
            << c.saved.x() << "," << c.saved.y();
    // With no screens to compare against, the frame comes back unchanged.
    EXPECT_EQ(WindowPlacement::keepOnScreen(QRectF(5000, 0, 10, 10), {}), QRectF(5000, 0, 10, 10));
}

} // namespace
