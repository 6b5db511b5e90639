/*
 * Converts one tab and the pages stacked in it to JSON and back, leaving each page to
 * `OpenRecord`; the order of the array is the order of the stack.
 */
#include "core/services/desktop/tab_session_entry.h"

#include "core/services/desktop/session_json.h"

using namespace session_json;

Json TabSessionEntry::toMap() const {
    Json stack = Json::array();
    for (const OpenRecord &record : openStack)
        stack.push_back(record.toMap());
    return Json{{"destination", destination.toStdString()}, {"openStack", std::move(stack)}};
}

std::expected<std::optional<TabSessionEntry>, QString> TabSessionEntry::fromMap(const Json &map) {
    // Without a destination the tab is none, and its stack is not even looked at.
    if (absent(map, "destination")) return std::optional<TabSessionEntry>();
    auto destination = text(map, "destination");
    if (!destination) return std::unexpected(destination.error());
    auto stack = array(map, "openStack");
    if (!stack) return std::unexpected(stack.error());
    TabSessionEntry entry{*destination, {}};
    for (const Json &element : **stack) {
        // Unusable pages are skipped and the rest close up in order, but a page with a value of
        // the wrong kind fails the tab, and through it the session.
        if (!element.is_object()) continue;
        auto record = OpenRecord::fromMap(element);
        if (!record) return std::unexpected(record.error());
        if (*record) entry.openStack.append(**record);
    }
    return std::optional<TabSessionEntry>(std::move(entry));
}
