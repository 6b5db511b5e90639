/*
 * Turns one open page into a two-key JSON object and back, telling a record that lacks a key
 * (none) from one with a value of the wrong kind (an error).
 */
#include "core/services/desktop/open_record.h"

#include "core/services/desktop/session_json.h"

using namespace session_json;

Json OpenRecord::toMap() const {
    return Json{{"kind", kind.toStdString()}, {"id", id.toStdString()}};
}

std::expected<std::optional<OpenRecord>, QString> OpenRecord::fromMap(const Json &map) {
    // Both keys are tested before either is read, so {"kind": 5} without an id gives none, not an
    // error.
    if (absent(map, "kind") || absent(map, "id")) return std::optional<OpenRecord>();
    auto kind = text(map, "kind");
    if (!kind) return std::unexpected(kind.error());
    auto id = text(map, "id");
    if (!id) return std::unexpected(id.error());
    return std::optional<OpenRecord>(OpenRecord{*kind, *id});
}
