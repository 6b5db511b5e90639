#pragma once

#include <qcoro/qcorotask.h>

#include <QImage>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

#include <optional>

// Fetches a profile picture: only from HTTPS or loopback addresses, without credentials or
// cookies, without following redirects, at most 1 MiB, decoded off the UI thread. Anything else
// answers none, and the caller shows the initial instead.
class AvatarLoader final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    explicit AvatarLoader(QObject *parent = nullptr);

    QCoro::Task<std::optional<QImage>> load(QUrl url);

private:
    QNetworkAccessManager m_network;
};
