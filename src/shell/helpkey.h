#pragma once

#include "shell/helpwindow.h"

#include <QObject>
#include <QPointer>

class QWidget;

// F1 in every window opens the help at the section of the window that has the focus. Installed
// once on the application as an event filter; the menu entry 帮助文档 calls open() too.
class HelpKey : public QObject {
    Q_OBJECT
public:
    // The help document Hemlun软件帮助.html of `dataFolder`.
    explicit HelpKey(const QString& dataFolder, QObject* parent = nullptr);

    static QString fileName();

    // Opens the help window over the window of `owner` at `section` (the start when empty). While
    // another window is modal the help window is modal too, else it would not take input.
    HelpWindow* open(QWidget* owner, const QString& section = QString());
    // The help window last opened, while it is open.
    HelpWindow* window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_helpFile;
    QPointer<HelpWindow> m_window;
};
