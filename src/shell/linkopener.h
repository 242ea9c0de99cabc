#pragma once

#include <QString>

class QUrl;

// Opens a web address or a file with the desktop's own handler. Tests install one that records
// what would have been opened, so no browser starts.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    virtual void open(const QUrl& url) = 0;

    // The opener in force; the desktop's unless a test installed another.
    static LinkOpener& current();
    // Installs `opener` (not owned); nullptr restores the desktop's.
    static void install(LinkOpener* opener);
};

// Opens `address` as typed in hemlun.ini ("www.example.com" becomes an http address). An empty or
// blank address opens nothing; returns whether something was opened.
bool openAddress(const QString& address);
