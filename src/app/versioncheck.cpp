#include "app/versioncheck.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

VersionCheck::VersionCheck(QObject* parent) : QObject(parent) {}

void VersionCheck::start(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Queued, so a caller may connect `finished` after starting and still hear it.
        QTimer::singleShot(0, this, [this] { emit finished(QString()); });
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_deadline);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Plain bytes only: a compressed answer could unpack to far more than it sent.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* reply = m_network.get(request);
    // Qt stops reading from the socket once this much waits unread.
    reply->setReadBufferSize(kMaxBytes + 1);

    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(m_deadline);

    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && length > kMaxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() > kMaxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const QByteArray body =
            reply->error() == QNetworkReply::NoError ? reply->read(kMaxBytes + 1) : QByteArray();
        // The check is over, answered or cut off: a connection the server keeps alive would stay
        // open as long as the program runs.
        m_network.clearConnectionCache();
        emit finished(body.size() > kMaxBytes ? QString() : QString::fromUtf8(body).trimmed());
    });
}
