#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

// Fetches the latest version text from the maker's address in the background, so the login window
// never waits on the network. Reports the response body trimmed of blanks and line ends, or empty
// text when no address is configured, the request fails, the answer is longer than a version text
// can be, or the deadline passes. It never holds more than kMaxBytes of the answer.
class VersionCheck : public QObject {
    Q_OBJECT
public:
    // A version text is a few characters; a few hundred bytes leave room for a short note.
    static constexpr qint64 kMaxBytes = 256;
    // The whole request, redirects included: slow or trickling servers are cut off here.
    static constexpr int kDeadlineMs = 5000;

    explicit VersionCheck(QObject* parent = nullptr);

    void setDeadline(int milliseconds) { m_deadline = milliseconds; }
    // Starts the fetch of an http or https address; `finished` follows once, at once (queued) for
    // an empty or unusable address.
    void start(const QUrl& url);

signals:
    void finished(const QString& latestVersion);

private:
    QNetworkAccessManager m_network;
    int m_deadline = kDeadlineMs;
};
