/*
 * Downloads one picture and decodes it, giving an image or none. The address is checked before any
 * request goes out, the size is watched while data arrives and again at the end, and only a
 * complete 200 answer reaches the worker that decodes it.
 */
#include "features/settings/presentation/utils/avatar_loader.h"

#include "core/api/api_http_client.h"
#include "core/async/worker.h"

#include <qcoro/qcoronetworkreply.h>

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

AvatarLoader::AvatarLoader(QObject *parent) : QObject(parent) {
    // Nothing of the account travels with the picture request.
    m_network.setCookieJar(nullptr);
}

QCoro::Task<std::optional<QImage>> AvatarLoader::load(QUrl url) {
    if (!url.isValid() || !ApiHttpClient::isSafeEndpoint(url)) co_return std::nullopt;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(10000);
    QPointer self(this);
    QNetworkReply *reply = m_network.get(request);
    // A total of -1 means the length is unknown, so the received count is tested as well. Aborting
    // finishes the reply with an error, which ends the wait below.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kMaxBytes || total > kMaxBytes) reply->abort();
    });
    co_await reply;
    // The reply is a child of m_network and dies with this loader, so it must not be touched once
    // self is null.
    if (!self) co_return std::nullopt;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // With manual redirects a 302 arrives without a network error, so the status has to be tested
    // too.
    if (reply->error() != QNetworkReply::NoError || status != 200) co_return std::nullopt;
    QByteArray bytes = reply->readAll();
    if (bytes.size() > kMaxBytes) co_return std::nullopt;
    auto decoding = runInWorker([bytes = std::move(bytes)] { return QImage::fromData(bytes); });
    QImage image = co_await std::move(decoding);
    if (image.isNull()) co_return std::nullopt;
    co_return image;
}
