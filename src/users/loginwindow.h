#pragma once

#include <QDialog>
#include <QString>

class Database;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The first window of every start: the operator picks his user name and types his password.
class LoginWindow : public QDialog // First
{
    Q_OBJECT
public:
    LoginWindow(const Database& db, const QString& versionNow, QWidget* parent = nullptr);

    const QString& versionNow() const { return m_versionNow; }
    // "0" until the latest version text has been fetched, and when the fetch gave nothing.
    const QString& versionNew() const { return m_versionNew; }

    // Shows the fetched latest version text; when it is a real text that differs from this
    // release's, tells the operator that an update exists. An empty text (no address configured,
    // no network) shows "0" and no notice.
    void setLatestVersion(const QString& fetched);

signals:
    // The user name and password matched an account: the main window is to be shown.
    void loggedIn();
    // The operator left without logging in (退出登陆 or the window's close box).
    void exitRequested();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void fillUserNames();
    void updateBalloon();
    void login();

    const Database& m_db;
    QString m_versionNow;
    QString m_versionNew = QStringLiteral("0");
    bool m_loggedIn = false;

    QComboBox* m_userName = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_balloon = nullptr;
    QLabel* m_latestLabel = nullptr;
};
