#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Keeps a window's size in hemlun.ini from one opening to the next: the size saved under `key` is
// taken back, and the size is saved whenever the window closes or hides. The size taken back, or
// the window's own first size when none is saved, is never larger than the screen the window opens
// on. Owned by the window.
class RememberedSize : public QObject {
public:
    static void attach(QWidget* window, const QString& settingsFile, const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RememberedSize(QWidget* window, QString settingsFile, QString key);
    void save() const;

    QWidget* m_window;
    QString m_settingsFile;
    QString m_key;
};
