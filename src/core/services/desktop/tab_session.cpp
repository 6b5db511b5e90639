/*
 * Converts the saved tabs and the active index to JSON and back, leaving each tab's own fields to
 * `TabSessionEntry`.
 */
#include "core/services/desktop/tab_session.h"

#include "core/services/desktop/session_json.h"

#include <algorithm>

using namespace session_json;

Json TabSession::toMap() const {
    Json list = Json::array();
    for (const TabSessionEntry &tab : tabs)
        list.push_back(tab.toMap());
    return Json{{"tabs", std::move(list)}, {"activeIndex", activeIndex}};
}

std::expected<std::optional<TabSession>, QString> TabSession::fromMap(const Json &map) {
    if (!map.is_object()) return std::unexpected(QStringLiteral("not an object"));
    auto list = array(map, "tabs");
    if (!list) return std::unexpected(list.error());
    TabSession session;
    for (const Json &element : **list) {
        // Elements that are not objects, and tabs without a destination, are dropped; a wrong kind
        // inside one tab rejects the whole session.
        if (!element.is_object()) continue;
        auto entry = TabSessionEntry::fromMap(element);
        if (!entry) return std::unexpected(entry.error());
        if (*entry) session.tabs.append(**entry);
    }
    // Has to come before the clamp below, whose upper bound would be -1 for an empty list.
    if (session.tabs.isEmpty()) return std::optional<TabSession>();
    const auto index =
        json_field::integer<qint64>(json_field::find(map, "activeIndex"), json_field::Numbers::truncated);
    if (!index) return std::unexpected(QStringLiteral("\"activeIndex\" is not a number"));
    // Clamped in 64 bits before narrowing, so a huge number cannot wrap. With two tabs left, a
    // stored 2 becomes 1; a missing index keeps 0.
    if (*index) session.activeIndex = int(std::clamp<qint64>(**index, 0, session.tabs.size() - 1));
    return std::optional<TabSession>(std::move(session));
}
