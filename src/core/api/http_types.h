#pragma once

#include "core/api/data_transformer.h"

#include <QByteArray>
#include <QString>

#include <expected>
#include <optional>

// A successful answer (status 200 to 299) with its decoded JSON body, null when it had none.
struct HttpResponse {
    int status = 0;
    WireJson body;
};

// A request that failed: a rejected answer (with its status and body), a time-out or a broken
// connection. `message` names the status code of a rejected answer and never holds the body.
struct HttpError {
    std::optional<int> status;
    QByteArray body;
    QString message;

    bool isUnauthorized() const { return status == 401; }
    // The body as plain text for people to read: control characters dropped, cut to a sane length.
    QString bodyText() const;
};

using HttpResult = std::expected<HttpResponse, HttpError>;

// Text that came from the server, made safe to show: no control characters, at most `maxLength`.
QString plainServerText(const QString &text, qsizetype maxLength = 300);
