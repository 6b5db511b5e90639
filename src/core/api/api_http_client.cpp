#include "core/api/api_http_client.h"

#include "core/api/auth_service.h"
#include "core/api/wire_json_codec.h"
#include "core/async/worker.h"
#include "shared/utils/logger.h"

#include <qcoro/qcoronetworkreply.h>

#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

namespace {

const Logger &httpLog() {
    static const Logger logger(QStringLiteral("ApiHttpClient"));
    return logger;
}

bool isLoopbackHost(const QString &host) {
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

WireJson decode(const QByteArray &bytes) {
    // Not `trimmed()`, which copies the whole answer.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return std::isspace(uchar(c)); }))
        return nullptr;
    WireJson json = WireJsonCodec::decode(std::string_view(bytes.constData(), size_t(bytes.size())));
    // Returned by name, so that a large answer is moved rather than copied.
    if (json.is_discarded()) return nullptr;
    return json;
}

// Large answers are parsed on a pool thread, so that a big change set never stalls the screens.
QCoro::Task<WireJson> decodeAnswer(QByteArray bytes) {
    if (bytes.size() < ApiHttpClient::kLargeBody) co_return decode(bytes);
    auto task = runInWorker([bytes = std::move(bytes)]() mutable {
        // The text goes as soon as it is parsed, before the answer is handed back.
        const QByteArray text = std::move(bytes);
        return decode(text);
    });
    co_return co_await task;
}

// A change set of pages with pictures is tens of megabytes of text: written on a pool thread.
QCoro::Task<QByteArray> encodeBody(WireJson body) {
    auto task = runInWorker([body = std::move(body)]() mutable {
        const WireJson json = std::move(body);
        return WireJsonCodec::encode(json);
    });
    co_return co_await task;
}

// The reply is deleted once the event loop is back, never inside its own signal.
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

// Takes the answer as it arrives into one buffer, so it is never held twice; one over `limit`
// (announced or received) is aborted, marked and dropped. The buffer grows with the bytes that
// came, never ahead of them: an announced length is only a claim, and a server that announces
// gigabytes and sends a few must not make this side set them aside.
struct AnswerReader {
    // Qt stops reading from the socket while this much waits unread, so memory stays bounded
    // however fast the server sends.
    static constexpr qint64 kReadAhead = 4 * 1024 * 1024;

    QByteArray bytes;
    // What the answer says it holds: the buffer's growth stops there, so a whole answer fits
    // exactly; compressed answers announce less and grow past it.
    std::optional<qsizetype> announced;
    bool refused = false;

    void refuse(QNetworkReply *reply) {
        refused = true;
        bytes = QByteArray();
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }
    void take(QNetworkReply *reply, qsizetype limit) {
        if (refused) return;
        const qint64 available = reply->bytesAvailable();
        if (available <= 0) return;
        if (bytes.size() + available > limit) return refuse(reply);
        const qsizetype at = bytes.size();
        const qsizetype needed = at + qsizetype(available);
        if (needed > bytes.capacity()) {
            qsizetype grown = std::max(needed, 2 * bytes.capacity());
            if (announced && needed <= *announced) grown = std::min(grown, *announced);
            bytes.reserve(grown);
        }
        bytes.resize(needed);
        bytes.resize(at + qsizetype(std::max<qint64>(0, reply->read(bytes.data() + at, available))));
    }
};

void readBounded(QNetworkReply *reply, qsizetype limit, std::shared_ptr<AnswerReader> reader) {
    reply->setReadBufferSize(std::min<qint64>(limit + 1, AnswerReader::kReadAhead));
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, reader] {
        if (reader->refused) return;
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!announced.isValid()) return;
        // Compressed answers announce less than they hold; the buffer then grows as they arrive.
        if (announced.toLongLong() > limit) return reader->refuse(reply);
        reader->announced = qsizetype(announced.toLongLong());
    });
    QObject::connect(reply, &QIODevice::readyRead, reply,
                     [reply, limit, reader] { reader->take(reply, limit); });
}

} // namespace

ApiHttpClient::ApiHttpClient(AuthService &auth, QUrl apiBase, AnswerLimits limits)
    : m_auth(auth), m_apiBase(std::move(apiBase)), m_limits(limits) {}

ApiHttpClient::~ApiHttpClient() {
    m_lifetime.end();
}

qsizetype ApiHttpClient::answerLimit(const QString &path) const {
    return path.startsWith(u"/auth/") ? m_limits.auth : m_limits.sync;
}

bool ApiHttpClient::isSafeEndpoint(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https" || scheme == u"wss") return true;
    return (scheme == u"http" || scheme == u"ws") && isLoopbackHost(url.host());
}

QCoro::Task<HttpResult> ApiHttpClient::post(QString path, WireJson body, Retry retry) {
    co_return co_await send("POST", std::move(path), std::move(body), retry);
}

QCoro::Task<HttpResult> ApiHttpClient::get(QString path, Retry retry) {
    co_return co_await send("GET", std::move(path), std::nullopt, retry);
}

QCoro::Task<HttpResult> ApiHttpClient::send(QByteArray method, QString path, std::optional<WireJson> body,
                                            Retry retry) {
    const auto self = m_lifetime.watch();
    // Encoded once: a retry sends the same bytes.
    QByteArray payload;
    if (body) {
        auto encoding = encodeBody(*std::move(body));
        payload = co_await encoding;
        if (!self) co_return std::unexpected(HttpError{std::nullopt, {}, QStringLiteral("Client closed")});
    }
    // Logged once it is handed back: a 401 that the refresh and retry mend is no failure.
    const auto handBack = [&](Attempt attempt) {
        if (!attempt.result) {
            const HttpError &error = attempt.result.error();
            // Method, path, status and duration only: headers and bodies may hold tokens.
            httpLog().error(QStringLiteral("ERROR[%1] => %2 %3 (%4 ms)")
                                .arg(error.status ? QString::number(*error.status) : QStringLiteral("null"),
                                     QString::fromLatin1(method), path, QString::number(attempt.elapsedMs)),
                            error.message);
        }
        return std::move(attempt.result);
    };
    auto sending = sendOnce(method, path, payload, std::nullopt);
    Attempt first = co_await sending;
    if (!self) co_return std::move(first.result);
    if (first.result || !first.result.error().isUnauthorized() || retry == Retry::never)
        co_return handBack(std::move(first));

    auto refreshing = m_auth.refreshAccessToken();
    auto token = co_await refreshing;
    if (!self) co_return std::move(first.result);
    if (!token) co_return handBack(std::move(first));
    auto resending = sendOnce(method, path, payload, token);
    Attempt retried = co_await resending;
    if (!self || retried.result) co_return std::move(retried.result);
    // Only a second 401 means the account is no longer valid; a passing fault must not sign
    // the user out and wipe the device's pairings.
    if (retried.result.error().isUnauthorized()) {
        httpLog().error(QStringLiteral("Token refresh failed"), retried.result.error().message);
        auto leaving = m_auth.logout();
        co_await leaving;
        co_return handBack(std::move(first));
    }
    co_return handBack(std::move(retried));
}

QCoro::Task<ApiHttpClient::Attempt>
ApiHttpClient::sendOnce(QByteArray method, QString path, QByteArray payload, std::optional<QString> token) {
    const auto self = m_lifetime.watch();
    const auto closed = [] {
        return Attempt{std::unexpected(HttpError{std::nullopt, {}, QStringLiteral("Client closed")})};
    };
    QUrl url = m_apiBase;
    url.setPath(m_apiBase.path() + path);
    if (!isSafeEndpoint(url)) {
        co_return Attempt{std::unexpected(HttpError{
            std::nullopt, {}, QStringLiteral("Refused to send credentials over an unencrypted connection")})};
    }
    if (!token) token = co_await m_auth.getAccessToken();
    const QString deviceId = co_await m_auth.getDeviceId();
    if (!self) co_return closed();

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    if (token) request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    request.setRawHeader("X-Device-ID", deviceId.toUtf8());
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The answer's own bound applies once inflated; Qt's ratio check would also cut short a large
    // answer that merely compresses well.
    request.setDecompressedSafetyCheckThreshold(-1);

    QElapsedTimer elapsed;
    elapsed.start();
    std::unique_ptr<QNetworkReply, DeleteLater> reply(m_network.sendCustomRequest(request, method, payload));
    payload = QByteArray();
    const qsizetype limit = answerLimit(path);
    auto reader = std::make_shared<AnswerReader>();
    readBounded(reply.get(), limit, reader);
    co_await reply.get();
    if (!self) co_return closed();
    reader->take(reply.get(), limit);
    if (reader->refused) {
        constexpr qsizetype kMiB = 1024 * 1024;
        const QString bound = limit >= kMiB && limit % kMiB == 0 ? QStringLiteral("%1 MiB").arg(limit / kMiB)
                                                                 : QStringLiteral("%1 bytes").arg(limit);
        co_return Attempt{std::unexpected(HttpError{
                              std::nullopt, {}, QStringLiteral("Response too large (over %1)").arg(bound)}),
                          elapsed.elapsed()};
    }

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const std::optional<int> status =
        statusAttribute.isValid() ? std::optional(statusAttribute.toInt()) : std::nullopt;
    QByteArray bytes = std::exchange(reader->bytes, QByteArray());
    const qint64 elapsedMs = elapsed.elapsed();
    const bool accepted = status && *status >= 200 && *status < 300;
    // An answer cut short is a failure whatever its status: taken, a first sync would apply part of
    // the account, or nothing, and move its last sync time past the rest.
    if (accepted && reply->error() == QNetworkReply::NoError) {
        auto decoding = decodeAnswer(std::move(bytes));
        WireJson json = co_await decoding;
        co_return Attempt{HttpResponse{*status, std::move(json)}, elapsedMs};
    }
    HttpError error;
    if (status && !accepted) {
        error.status = status;
        error.body = bytes;
        error.message = QStringLiteral("Request failed with status code %1").arg(*status);
    } else {
        error.message = reply->error() == QNetworkReply::OperationCanceledError ||
                                reply->error() == QNetworkReply::TimeoutError
                            ? QStringLiteral("Connection timeout")
                            : QStringLiteral("Connection error: ") + reply->errorString();
    }
    co_return Attempt{std::unexpected(std::move(error)), elapsedMs};
}
