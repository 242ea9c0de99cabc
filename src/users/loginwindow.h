#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

#include "base/result.h"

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
    // The accounts of the database's 用户表, checked here.
    LoginWindow(const Database& db, const QString& versionNow, QWidget* parent = nullptr);

    // Logs in as the account `name` with `password` (both as typed, normalised): true when in,
    // false when the name or the password is wrong; a failure says anything else that went wrong.
    using LogIn = std::function<Result<bool>(const QString& name, const QString& password)>;
    // The accounts kept elsewhere (a server's own login roles): `names` are offered, any other may
    // be typed, and `logIn` decides.
    LoginWindow(const QStringList& names, LogIn logIn, const QString& versionNow, QWidget* parent = nullptr);

    const QString& versionNow() const { return m_versionNow; }
    // The account name as typed or chosen, blanks around dropped.
    QString userName() const;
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
    void fillUserNames(const Database& db);
    void offerNames(const QStringList& names);
    void updateBalloon();
    void login();

    LogIn m_logIn;
    QString m_versionNow;
    QString m_versionNew = QStringLiteral("0");
    bool m_loggedIn = false;

    QComboBox* m_userName = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_balloon = nullptr;
    QLabel* m_latestLabel = nullptr;
};
