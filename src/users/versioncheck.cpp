#include "users/versioncheck.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

VersionCheck::VersionCheck(QObject* parent) : QObject(parent) {}

void VersionCheck::start(const QUrl& url) {
    if (url.isEmpty() || !url.isValid()) {
        // Queued, so a caller may connect `finished` after starting and still hear it.
        QTimer::singleShot(0, this, [this] { emit finished(QString()); });
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeout);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            emit finished(QString());
            return;
        }
        // A version text is a few characters; anything long is not one.
        const QByteArray body = reply->read(256);
        emit finished(QString::fromUtf8(body).trimmed());
    });
}
