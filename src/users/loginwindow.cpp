/*
 * Shows the login dialog, fills its name list with the accounts that can log in (or with given
 * names), and checks name and password through a LogIn callback. Both values are normalised before
 * the check. A database error, a wrong pair and a success each take their own path, and only
 * success sets m_loggedIn before accepting. done emits exitRequested for every other way the
 * dialog closes. setLatestVersion shows a fetched version and announces a difference, unless the
 * operator is already in.
 */
#include "users/loginwindow.h"

#include "store/userstore.h"
#include "ui/dialogs.h"
#include "users/accounts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The name for which updateBalloon shows the hint.
const QString kBalloonName = QStringLiteral("test");
// Room for the fetched version text; a longer text is cut short there instead of widening the window.
constexpr int kLatestVersionWidth = 120;

// "Hemlun票据打印管理系统  1.0 - 系统登陆"
QString loginTitle(const QString& versionNow) {
    // Builds the window title around the running version.
    return QStringLiteral("Hemlun票据打印管理系统  ") + versionNow + QStringLiteral(" - 系统登陆");
}
} // namespace

LoginWindow::LoginWindow(const Database& db, const QString& versionNow, QWidget* parent)
    : QDialog(parent), m_versionNow(versionNow) {
    setObjectName(QStringLiteral("First"));
    buildUi();
    setWindowTitle(loginTitle(m_versionNow));
    // Captures db by reference, so the database must outlive this window.
    m_logIn = [&db](const QString& name, const QString& password) {
        return accounts::check(UserStore(db), name, password);
    };
    fillUserNames(db);
    updateBalloon();
}

// Takes the names and the check from the caller instead of reading a database.
LoginWindow::LoginWindow(const QStringList& names, LogIn logIn, const QString& versionNow, QWidget* parent)
    : QDialog(parent), m_logIn(std::move(logIn)), m_versionNow(versionNow) {
    setObjectName(QStringLiteral("First"));
    buildUi();
    setWindowTitle(loginTitle(m_versionNow));
    offerNames(names);
    updateBalloon();
}

void LoginWindow::buildUi() {
    auto* banner = new QLabel(QStringLiteral("Hemlun票据打印管理系统"), this);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumSize(440, 84);
    banner->setStyleSheet(QStringLiteral(
        "QLabel#Image1 { color: #ffffff; font-size: 18pt; font-weight: bold; border-radius: 4px;"
        " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #2f5d8a, stop:1 #5b8fc4); }"));

    m_userName = new QComboBox(this);
    m_userName->setObjectName(QStringLiteral("用户名"));
    m_userName->setEditable(true);
    m_userName->setInsertPolicy(QComboBox::NoInsert);
    m_userName->setMinimumWidth(200);
    // The editable list keeps an Enter that accepts its inline completion; the login wants it.
    m_userName->lineEdit()->installEventFilter(this);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("密码"));
    m_password->setEchoMode(QLineEdit::Password);
    // Typed characters show as "*", whatever the platform style would draw. Polished first: under a
    // skin, a field's own sheet set before the skin reaches it would lose the character again.
    m_password->ensurePolished();
    m_password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    m_balloon =
        new QLabel(QStringLiteral("本软件没有默认账户和密码，\n请使用首次启动时创建的账户登录。"), this);
    m_balloon->setObjectName(QStringLiteral("Image2"));
    m_balloon->setStyleSheet(QStringLiteral("QLabel#Image2 { background: #fff8d6; border: 1px solid #d9c36a;"
                                            " border-radius: 8px; padding: 4px 8px; color: #5a4a00; }"));

    auto* loginButton = new QPushButton(QStringLiteral("用户登陆"), this);
    loginButton->setObjectName(QStringLiteral("CmbCheck"));
    // The default button takes Enter from the password field.
    loginButton->setDefault(true);
    auto* exitButton = new QPushButton(QStringLiteral("退出登陆"), this);
    exitButton->setObjectName(QStringLiteral("Command1"));
    exitButton->setAutoDefault(false);

    auto* current = new QLabel(m_versionNow, this);
    current->setObjectName(QStringLiteral("当前版本"));
    m_latestLabel = new QLabel(m_versionNew, this);
    m_latestLabel->setObjectName(QStringLiteral("最新版本"));
    m_latestLabel->setTextFormat(Qt::PlainText); // a fetched text, never markup

    auto* nameLabel = new QLabel(QStringLiteral("用户名："), this);
    nameLabel->setBuddy(m_userName);
    auto* passwordLabel = new QLabel(QStringLiteral("密  码："), this);
    passwordLabel->setBuddy(m_password);

    auto* form = new QGridLayout;
    form->addWidget(nameLabel, 0, 0);
    form->addWidget(m_userName, 0, 1);
    form->addWidget(passwordLabel, 1, 0);
    form->addWidget(m_password, 1, 1);
    form->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(loginButton);
    buttons->addWidget(exitButton);

    auto* versions = new QHBoxLayout;
    versions->addWidget(new QLabel(QStringLiteral("当前版本："), this));
    versions->addWidget(current);
    versions->addSpacing(24);
    versions->addWidget(new QLabel(QStringLiteral("最新版本："), this));
    versions->addWidget(m_latestLabel);
    versions->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    layout->addLayout(form);
    layout->addWidget(m_balloon);
    layout->addLayout(buttons);
    layout->addLayout(versions);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Name, password, login, then exit, whatever order the layout created them in.
    setTabOrder(m_userName, m_password);
    setTabOrder(m_password, loginButton);
    setTabOrder(loginButton, exitButton);

    // The balloon follows every change of the name, typed or chosen.
    connect(m_userName, &QComboBox::currentTextChanged, this, &LoginWindow::updateBalloon);
    connect(loginButton, &QPushButton::clicked, this, &LoginWindow::login);
    connect(exitButton, &QPushButton::clicked, this, &LoginWindow::reject);
}

void LoginWindow::fillUserNames(const Database& db) {
    Result<QVector<User>> users = UserStore(db).list();
    // On an error no names are offered; the name field stays empty for typing.
    if (!users) {
        showDatabaseError(this, users.error());
        return;
    }
    // An account that can never log in (kept, marked, from an older or damaged table) is not offered.
    QStringList names;
    for (const User& user : *users)
        if (accounts::canLogIn(user))
            names << user.name;
    offerNames(names);
}

void LoginWindow::offerNames(const QStringList& names) {
    m_userName->addItems(names);
    // value(0) gives an empty string when there are no names.
    m_userName->setCurrentText(names.value(0));
    // With a name already there, the operator only has the password left to type.
    if (!names.isEmpty())
        m_password->setFocus();
}

void LoginWindow::updateBalloon() {
    // The balloon once told the default account; there is none any more, so it says so instead.
    m_balloon->setVisible(m_userName->currentText() == kBalloonName);
}

void LoginWindow::setLatestVersion(const QString& fetched) {
    // A late answer after the operator is already in has nothing left to show.
    if (m_loggedIn)
        return;
    // An empty answer shows as "0" and raises no message.
    m_versionNew = fetched.isEmpty() ? QStringLiteral("0") : fetched;
    // The text is cut to 120 pixels; the tooltip carries the whole text only when it was cut.
    const QString shown = m_latestLabel->fontMetrics().elidedText(m_versionNew.simplified(), Qt::ElideRight,
                                                                  kLatestVersionWidth);
    m_latestLabel->setText(shown);
    m_latestLabel->setToolTip(shown == m_versionNew ? QString() : m_versionNew);
    // Any fetched text that differs from the running version is announced.
    if (!fetched.isEmpty() && fetched != m_versionNow) {
        Dialogs::current().message(this, Dialogs::Icon::Information, QStringLiteral("软件更新提示"),
                                   QStringLiteral("检测到软件更新，请到官网下载最新版本！\n\n最新版本：") +
                                       m_versionNew);
    }
}

void LoginWindow::login() {
    // Only an empty password is refused here; an empty name goes on to the check, which decides.
    if (m_password->text().isEmpty()) {
        Dialogs::current().message(this, Dialogs::Icon::Information, QStringLiteral("登陆提示"),
                                   QStringLiteral("请输入用户密码！"));
        m_password->setFocus();
        return;
    }
    Result<bool> matched =
        m_logIn(accounts::normalise(m_userName->currentText()), accounts::normalise(m_password->text()));
    if (!matched) {
        showDatabaseError(this, matched.error());
        return;
    }
    // false from the check covers both an unknown name and a wrong password, and the message does
    // not say which.
    if (!*matched) {
        Dialogs::current().message(this, Dialogs::Icon::Information, QStringLiteral("系统登陆"),
                                   QStringLiteral("用户名或密码错误，请重新检查！"));
        // The next try starts from an empty field, not from the wrong password still hidden there.
        m_password->clear();
        m_password->setFocus();
        return;
    }
    // Set before accept, so done does not emit exitRequested.
    m_loggedIn = true;
    emit loggedIn();
    accept();
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_userName->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // With the name list open, Enter goes to the list to choose a name.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_userName->view()->isVisible()) {
            login();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LoginWindow::done(int result) {
    // Exit, Escape and closing the window all end here through reject, so exitRequested covers
    // each of them.
    QDialog::done(result);
    if (!m_loggedIn)
        emit exitRequested();
}

QString LoginWindow::userName() const {
    // Only trimmed, not normalised.
    return m_userName->currentText().trimmed();
}
