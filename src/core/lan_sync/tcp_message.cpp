/*
 * Builds a frame's compact JSON text and checks received JSON back into a frame. Checks run from
 * the outside in, and the first that fails is returned as text, so a caller gets either a whole
 * message or a reason.
 */
#include "core/lan_sync/tcp_message.h"

nlohmann::ordered_json TcpMessage::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["type"] = type.toStdString();
    json["payload"] = payload;
    return json;
}

QByteArray TcpMessage::encode() const {
    return QByteArray::fromStdString(toJson().dump());
}

std::expected<TcpMessage, QString> TcpMessage::fromJson(const nlohmann::ordered_json &json) {
    // The copy is what the other overload empties, so the caller's document stays whole.
    return fromJson(nlohmann::ordered_json(json));
}

std::expected<TcpMessage, QString> TcpMessage::fromJson(nlohmann::ordered_json &&json) {
    if (!json.is_object()) return std::unexpected(QStringLiteral("frame is not an object"));
    auto type = json.find("type");
    if (type == json.end() || !type->is_string()) return std::unexpected(QStringLiteral("frame has no type"));
    TcpMessage message{.type = QString::fromStdString(type->get<std::string>())};
    auto payload = json.find("payload");
    if (payload != json.end() && !payload->is_null()) {
        if (!payload->is_object()) return std::unexpected(QStringLiteral("payload is not an object"));
        // Only the payload is moved out; the rest of `json` is left.
        message.payload = std::move(*payload);
    }
    return message;
}
