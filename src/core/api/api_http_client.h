#pragma once

#include "core/api/http_types.h"
#include "core/async/lifetime.h"

#include <qcoro/qcorotask.h>

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QUrl>

#include <memory>

class AuthService;

// The largest answer body taken, after any transfer compression is undone.
struct HttpAnswerLimits {
    // A new device's first sync brings the whole account in one answer, pictures and all, so this
    // only stops a server that never ends its answer: some 300 pictures at the largest size a
    // picture may have. The answer is held in memory while it is read and applied.
    qsizetype sync = qsizetype(2) * 1024 * 1024 * 1024;
    // Answers under "/auth/": tokens and a profile.
    qsizetype auth = 64 * 1024;
};

// The one request pipeline to the sync server's API: JSON in and out, the bearer token and the
// device id on every request, 30 s time-outs, one refresh and retry on a 401 answer, and a log
// line per failure handed back to the caller (not one that the retry mends) that names only
// method, path, status and duration. Credentials go
// only over HTTPS, or plain HTTP to this machine. Answers are bounded: one larger than its limit
// is refused before it is read whole. Bodies are encoded, and large answers decoded, on a worker
// thread; an answer is held once, as it arrives. UI thread only.
class ApiHttpClient {
public:
    static constexpr int kTimeoutMs = 30'000;
    // Answers larger than this are decoded on a worker thread.
    static constexpr qsizetype kLargeBody = 256 * 1024;

    enum class Retry { allowed, never };

    using AnswerLimits = HttpAnswerLimits;

    // `apiBase` such as https://sync.example/api/v1.
    ApiHttpClient(AuthService &auth, QUrl apiBase, AnswerLimits limits = AnswerLimits());
    ~ApiHttpClient();

    QCoro::Task<HttpResult> post(QString path, WireJson body, Retry retry = Retry::allowed);
    QCoro::Task<HttpResult> get(QString path, Retry retry = Retry::allowed);

    const QUrl &apiBase() const { return m_apiBase; }
    // Whether `url` may carry credentials: HTTPS or WSS, or plain HTTP and WS to a loopback host.
    static bool isSafeEndpoint(const QUrl &url);
    // Lets tests trust a certificate authority of their own.
    QNetworkAccessManager &network() { return m_network; }

private:
    // One request on the wire, and how long it took.
    struct Attempt {
        HttpResult result;
        qint64 elapsedMs = 0;
    };

    QCoro::Task<HttpResult> send(QByteArray method, QString path, std::optional<WireJson> body, Retry retry);
    QCoro::Task<Attempt> sendOnce(QByteArray method, QString path, QByteArray payload,
                                  std::optional<QString> token);

    qsizetype answerLimit(const QString &path) const;

    AuthService &m_auth;
    QUrl m_apiBase;
    AnswerLimits m_limits;
    QNetworkAccessManager m_network;
    Lifetime m_lifetime;
};
