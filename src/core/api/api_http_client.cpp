#include "core/api/api_http_client.h"

#include "core/api/auth_service.h"
#include "core/async/worker.h"
#include "shared/utils/logger.h"

#include <qcoro/qcoronetworkreply.h>

#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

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
    if (bytes.trimmed().isEmpty()) return nullptr;
    WireJson json = WireJson::parse(bytes.begin(), bytes.end(), nullptr, false);
    return json.is_discarded() ? WireJson(nullptr) : json;
}

// Large answers are parsed on a pool thread, so that a big change set never stalls the screens.
QCoro::Task<WireJson> decodeAnswer(QByteArray bytes) {
    if (bytes.size() < ApiHttpClient::kLargeBody) co_return decode(bytes);
    auto task = runInWorker([bytes = std::move(bytes)] { return decode(bytes); });
    co_return co_await task;
}

// The reply is deleted once the event loop is back, never inside its own signal.
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

// Watches a reply's announced and received size; one over `limit` is aborted and marked.
void boundAnswer(QNetworkReply *reply, qsizetype limit, std::shared_ptr<bool> refused) {
    // Qt stops reading from the socket while this much waits, so memory stays bounded however
    // fast the server sends.
    reply->setReadBufferSize(limit + 1);
    const auto check = [reply, limit, refused] {
        if (*refused) return;
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((announced.isValid() && announced.toLongLong() > limit) || reply->bytesAvailable() > limit) {
            *refused = true;
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    QObject::connect(reply, &QIODevice::readyRead, reply, check);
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
    auto first = co_await sendOnce(method, path, body, std::nullopt);
    if (!self || first || !first.error().isUnauthorized() || retry == Retry::never) co_return first;

    auto token = co_await m_auth.refreshAccessToken();
    if (!self || !token) co_return first;
    auto retried = co_await sendOnce(method, path, body, token);
    if (!self || retried) co_return retried;
    // Only a second 401 means the account is no longer valid; a passing fault must not sign
    // the user out and wipe the device's pairings.
    if (retried.error().isUnauthorized()) {
        httpLog().error(QStringLiteral("Token refresh failed"), retried.error().message);
        co_await m_auth.logout();
        co_return first;
    }
    co_return retried;
}

QCoro::Task<HttpResult> ApiHttpClient::sendOnce(QByteArray method, QString path, std::optional<WireJson> body,
                                                std::optional<QString> token) {
    const auto self = m_lifetime.watch();
    QUrl url = m_apiBase;
    url.setPath(m_apiBase.path() + path);
    if (!isSafeEndpoint(url)) {
        co_return std::unexpected(HttpError{
            std::nullopt, {}, QStringLiteral("Refused to send credentials over an unencrypted connection")});
    }
    if (!token) token = co_await m_auth.getAccessToken();
    const QString deviceId = co_await m_auth.getDeviceId();
    if (!self) co_return std::unexpected(HttpError{std::nullopt, {}, QStringLiteral("Client closed")});

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    if (token) request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    request.setRawHeader("X-Device-ID", deviceId.toUtf8());
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QElapsedTimer elapsed;
    elapsed.start();
    const QByteArray payload = body ? QByteArray::fromStdString(body->dump()) : QByteArray();
    std::unique_ptr<QNetworkReply, DeleteLater> reply(m_network.sendCustomRequest(request, method, payload));
    const qsizetype limit = answerLimit(path);
    auto refused = std::make_shared<bool>(false);
    boundAnswer(reply.get(), limit, refused);
    co_await reply.get();
    if (!self) co_return std::unexpected(HttpError{std::nullopt, {}, QStringLiteral("Client closed")});
    if (*refused || reply->bytesAvailable() > limit) {
        HttpError error{std::nullopt, {}, QStringLiteral("Response too large (over %1 bytes)").arg(limit)};
        httpLog().error(QStringLiteral("ERROR[null] => %1 %2 (%3 ms)")
                            .arg(QString::fromLatin1(method), path, QString::number(elapsed.elapsed())),
                        error.message);
        co_return std::unexpected(std::move(error));
    }

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const std::optional<int> status =
        statusAttribute.isValid() ? std::optional(statusAttribute.toInt()) : std::nullopt;
    const QByteArray bytes = reply->readAll();
    const QString duration = QString::number(elapsed.elapsed()) + QStringLiteral(" ms");
    if (status && *status >= 200 && *status < 300) {
        WireJson json = co_await decodeAnswer(bytes);
        co_return HttpResponse{*status, std::move(json)};
    }
    HttpError error;
    error.status = status;
    if (status) {
        error.body = bytes;
        error.message = QStringLiteral("Request failed with status code %1").arg(*status);
    } else {
        error.message = reply->error() == QNetworkReply::OperationCanceledError ||
                                reply->error() == QNetworkReply::TimeoutError
                            ? QStringLiteral("Connection timeout")
                            : QStringLiteral("Connection error: ") + reply->errorString();
    }
    // Method, path, status and duration only: headers and bodies may hold tokens.
    httpLog().error(QStringLiteral("ERROR[%1] => %2 %3 (%4)")
                        .arg(status ? QString::number(*status) : QStringLiteral("null"),
                             QString::fromLatin1(method), path, duration),
                    error.message);
    co_return std::unexpected(std::move(error));
}
