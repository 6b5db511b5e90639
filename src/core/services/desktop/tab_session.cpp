#include "core/services/desktop/tab_session.h"

#include "core/services/desktop/session_json.h"

#include <algorithm>
#include <cmath>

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
        if (!element.is_object()) continue;
        auto entry = TabSessionEntry::fromMap(element);
        if (!entry) return std::unexpected(entry.error());
        if (*entry) session.tabs.append(**entry);
    }
    if (session.tabs.isEmpty()) return std::optional<TabSession>();
    if (!absent(map, "activeIndex")) {
        const Json &index = map.at("activeIndex");
        if (!index.is_number()) return std::unexpected(QStringLiteral("\"activeIndex\" is not a number"));
        // Clamped as a double first: a huge stored number must not overflow the int.
        const double last = double(session.tabs.size() - 1);
        session.activeIndex = int(std::clamp(std::trunc(index.get<double>()), 0.0, last));
    }
    return std::optional<TabSession>(std::move(session));
}
