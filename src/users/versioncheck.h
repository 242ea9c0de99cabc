#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

// Fetches the latest version text from the maker's address in the background, so the login window
// never waits on the network. Reports the response body trimmed of blanks and line ends, or empty
// text when no address is configured, the request fails or it times out.
class VersionCheck : public QObject {
    Q_OBJECT
public:
    explicit VersionCheck(QObject* parent = nullptr);

    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    // Starts the fetch; `finished` follows, at once for an empty or invalid address.
    void start(const QUrl& url);

signals:
    void finished(const QString& latestVersion);

private:
    QNetworkAccessManager m_network;
    int m_timeout = 3000;
};
