/*
 * Builds the add/edit form of one account and saves it either in 用户表 through UserStore or, when
 * the database keeps accounts as server roles, through AccountRoles. save checks the name first,
 * then that no other account already uses it, then the password through passwordToSet, and only
 * then writes. Each refusal shows a message, moves the focus and leaves the dialog open. On
 * success m_saved holds what the caller reads through saved(), and the dialog is accepted.
 */
#include "users/usereditdialog.h"

#include "store/accountroles.h"
#include "store/userstore.h"
#include "ui/dialogs.h"
#include "ui/passwordfield.h"
#include "base/passwordrule.h"
#include "users/accounts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

UserEditDialog::UserEditDialog(const Database& db, std::optional<User> editing, QWidget* parent)
    : QDialog(parent), m_db(db), m_serverAccounts(accounts::keptAsServerRoles(db)), m_editing(std::move(editing)) {
    setObjectName(QStringLiteral("用户修改"));
    setWindowTitle(QStringLiteral("用户修改"));

    auto* group = new QGroupBox(QStringLiteral("用户修改"), this);
    m_name = new QLineEdit(group);
    m_name->setObjectName(QStringLiteral("用户名"));
    m_password = makePasswordField(group, QStringLiteral("密码"));
    m_repeat = makePasswordField(group, QStringLiteral("确认密码"));
    auto* id = new QLineEdit(group);
    id->setObjectName(QStringLiteral("ID"));
    id->setReadOnly(true);
    id->setFocusPolicy(Qt::NoFocus);

    if (m_editing) {
        // A server's account has no key of ours to show.
        if (!m_serverAccounts)
            id->setText(QString::number(m_editing->id));
        m_name->setText(m_editing->name);
    }
    auto* note = new QLabel(
        m_editing ? QStringLiteral("密码留空则不修改。\n用户名和密码中的单引号及前后的空格不会保存。")
                  : QStringLiteral("用户名和密码中的单引号及前后的空格不会保存。"),
        group);
    note->setObjectName(QStringLiteral("提示"));

    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("用户名(&U)："), m_name);
    form->addRow(QStringLiteral("密  码(&P)："), m_password);
    form->addRow(QStringLiteral("确认密码(&R)："), m_repeat);
    form->addRow(QStringLiteral("ID："), id);
    // The administrator box exists only when adding a server account; everywhere else
    // m_administrator stays null, and saveServerAccount tests for that before reading it.
    if (m_serverAccounts && !m_editing) {
        m_administrator = new QCheckBox(QStringLiteral("管理员（可以管理账户）"), group);
        m_administrator->setObjectName(QStringLiteral("管理员"));
        form->addRow(m_administrator);
    }
    form->addRow(note);

    auto* saveButton = new QPushButton(QStringLiteral("保存&S"), this);
    saveButton->setObjectName(QStringLiteral("Command2"));
    // Save is the default button, so Enter in any field saves. Close is kept from becoming the
    // default when it takes the focus.
    saveButton->setDefault(true);
    auto* closeButton = new QPushButton(QStringLiteral("关闭&C"), this);
    closeButton->setObjectName(QStringLiteral("Command1"));
    closeButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(saveButton, &QPushButton::clicked, this, &UserEditDialog::save);
    connect(closeButton, &QPushButton::clicked, this, &UserEditDialog::reject);
}

// Both fields are compared after accounts::normalise, in the form they will be saved. The checks
// run in order: empty, mismatch, then hemlun::newPasswordProblem.
std::optional<QString> UserEditDialog::passwordToSet() {
    const QString password = accounts::normalise(m_password->text());
    const QString repeat = accounts::normalise(m_repeat->text());
    // Only an edit may leave both fields blank; on an add, blank fields fall through to the
    // empty-password refusal.
    if (password.isEmpty() && repeat.isEmpty() && m_editing)
        return QString();
    if (password.isEmpty()) {
        showInfo(this, QStringLiteral("请输入用户密码！"));
        m_password->setFocus();
        return std::nullopt;
    }
    if (repeat != password) {
        showInfo(this, QStringLiteral("两次输入的密码不一致，请重新输入！"));
        // On a mismatch only the confirmation is cleared; the first entry stays for retyping.
        m_repeat->clear();
        m_repeat->setFocus();
        return std::nullopt;
    }
    if (const QString problem = hemlun::newPasswordProblem(password); !problem.isEmpty()) {
        showInfo(this, problem + QStringLiteral("！"));
        m_password->setFocus();
        return std::nullopt;
    }
    return password;
}

void UserEditDialog::save() {
    const QString name = accounts::normalise(m_name->text());
    if (name.isEmpty()) {
        showInfo(this, QStringLiteral("用户名不能为空！"));
        m_name->setFocus();
        return;
    }
    // The names are read from the same place the account will be saved to: the server's roles or
    // 用户表.
    Result<QVector<User>> users = m_serverAccounts ? accounts::serverAccounts(m_db) : UserStore(m_db).list();
    if (!users) {
        showDatabaseError(this, users.error());
        return;
    }
    if (const std::optional<User> other = accounts::namesake(*users, name, m_editing ? m_editing->id : 0)) {
        showInfo(this, QStringLiteral("用户名“%1”已存在，请换一个用户名！").arg(other->name.trimmed()));
        m_name->setFocus();
        return;
    }
    // The password is checked after the name, so a name problem is reported first.
    const std::optional<QString> password = passwordToSet();
    if (!password)
        return;
    if (m_serverAccounts) {
        if (!saveServerAccount(name, *password))
            return;
        // A server account has no key of ours, so m_saved carries only the name, with the rest
        // default.
        m_saved = User{};
        m_saved.name = name;
        showInfo(this, m_editing ? QStringLiteral("用户修改成功！") : QStringLiteral("用户新增成功！"));
        accept();
        return;
    }

    // On an edit the stored record is the starting point, so its id, and its hash when the
    // password is left blank, are kept.
    User user = m_editing.value_or(User{});
    user.name = name;
    if (!password->isEmpty()) {
        // accounts::make is used only for the hash it produces; its failure is shown as a database
        // error.
        Result<User> made = accounts::make(name, *password);
        if (!made) {
            showDatabaseError(this, made.error());
            return;
        }
        user.passwordHash = made->passwordHash;
    }

    UserStore store(m_db);
    // An edit updates the record under its existing key; an add takes the key that insert returns,
    // so saved() carries it.
    if (m_editing) {
        if (Status s = store.update(user); !s) {
            showDatabaseError(this, s.error());
            return;
        }
    } else {
        Result<qint64> id = store.insert(user);
        if (!id) {
            showDatabaseError(this, id.error());
            return;
        }
        user.id = *id;
    }
    m_saved = user;
    showInfo(this, m_editing ? QStringLiteral("用户修改成功！") : QStringLiteral("用户新增成功！"));
    accept();
}

bool UserEditDialog::saveServerAccount(const QString& name, const QString& password) {
    AccountRoles roles(m_db);
    Status s;
    if (!m_editing) {
        // Administrator rights are asked for only when the box exists and is ticked.
        s = roles.add(name, password, m_administrator && m_administrator->isChecked());
    } else {
        // Renamed first: a new password then goes to the account under its new name.
        if (name != m_editing->name)
            s = roles.rename(m_editing->name, name);
        // After a failed rename the password is not set, so the operator sees a single refusal.
        if (s.ok() && !password.isEmpty())
            s = roles.setPassword(name, password);
    }
    if (s.ok())
        return true;
    // Refusals the server words for the operator are shown as plain messages; any other failure
    // goes through the database error dialog.
    if (accounts::saidToTheOperator(s))
        showInfo(this, s.error());
    else
        showDatabaseError(this, s.error());
    return false;
}
