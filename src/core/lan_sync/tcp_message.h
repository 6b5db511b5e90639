#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <expected>

// One frame of the LAN protocol: {"type": text, "payload": object}, one line on the wire.
struct TcpMessage {
    QString type;
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();

    nlohmann::ordered_json toJson() const;
    // Compact JSON without the line feed.
    QByteArray encode() const;
    // "type" must be a text; an absent or null "payload" gives an empty object.
    static std::expected<TcpMessage, QString> fromJson(const nlohmann::ordered_json &json);
    // The same, taking the payload over rather than copying it (a snapshot's may be megabytes).
    static std::expected<TcpMessage, QString> fromJson(nlohmann::ordered_json &&json);

    bool operator==(const TcpMessage &) const = default;
};
