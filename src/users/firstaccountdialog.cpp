/*
 * Builds the first login account when none can log in. create checks the normalised name, the
 * password, its repetition and the password rule, in that order, stopping at the first problem
 * with the focus on that field. It then records the new name as the acting account and saves the
 * new row together with the unusable rows marked, and accepts only when both steps succeed.
 */
#include "users/firstaccountdialog.h"

#include "store/userstore.h"
#include "ui/dialogs.h"
#include "base/passwordrule.h"
#include "users/accounts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FirstAccountDialog::FirstAccountDialog(const Database& db, QVector<User> unusable, QWidget* parent)
    : QDialog(parent), m_db(db), m_unusable(std::move(unusable)) {
    setObjectName(QStringLiteral("创建用户"));
    setWindowTitle(QStringLiteral("创建用户"));

    // The explanation depends on whether earlier rows exist, and gives their count when they do.
    const QString why = m_unusable.isEmpty() ? QStringLiteral("首次使用，请先创建登录用户。")
                                             : QStringLiteral("现有账户都无法登录，请创建新的登录用户。\n"
                                                              "原有的 %1 个账户将保留，并标记为不可用。")
                                                   .arg(m_unusable.size());
    auto* intro = new QLabel(why + QStringLiteral("\n用户名和密码中的单引号及前后的空格不会保存。"), this);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("用户名"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("密码"));
    m_password->setEchoMode(QLineEdit::Password);
    m_repeat = new QLineEdit(this);
    m_repeat->setObjectName(QStringLiteral("确认密码"));
    m_repeat->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户名(&U)："), m_name);
    form->addRow(QStringLiteral("密  码(&P)："), m_password);
    form->addRow(QStringLiteral("确认密码(&R)："), m_repeat);

    auto* ok = new QPushButton(QStringLiteral("创建(&O)"), this);
    ok->setObjectName(QStringLiteral("CmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("退出(&C)"), this);
    cancel->setObjectName(QStringLiteral("CmdCancel"));
    cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The window keeps the size its contents need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &FirstAccountDialog::create);
    connect(cancel, &QPushButton::clicked, this, &FirstAccountDialog::reject);
}

void FirstAccountDialog::create() {
    const QString name = accounts::normalise(m_name->text());
    // Normalised here, so a password of only quotes and blanks counts as empty.
    const QString password = accounts::normalise(m_password->text());
    if (name.isEmpty()) {
        showInfo(this, QStringLiteral("用户名不能为空！"));
        m_name->setFocus();
        return;
    }
    if (password.isEmpty()) {
        showInfo(this, QStringLiteral("请输入用户密码！"));
        m_password->setFocus();
        return;
    }
    if (accounts::normalise(m_repeat->text()) != password) {
        showInfo(this, QStringLiteral("两次输入的密码不一致，请重新输入！"));
        // Only the repetition is cleared, so the first password need not be typed again.
        m_repeat->clear();
        m_repeat->setFocus();
        return;
    }
    if (const QString problem = hemlun::newPasswordProblem(password); !problem.isEmpty()) {
        showInfo(this, problem + QStringLiteral("！"));
        m_password->setFocus();
        return;
    }
    // make normalises the already normalised values again, which leaves them unchanged.
    Result<User> user = accounts::make(name, password);
    if (!user) {
        showDatabaseError(this, user.error());
        return;
    }
    QVector<User> marked;
    // Each old row keeps its text behind the mark, so the rows can be saved beside the new
    // account.
    for (const User& old : m_unusable)
        marked.append(accounts::markedUnusable(old));
    // Nobody is logged in yet: the account being made is who acts, and the log names it.
    if (Status s = m_db.setAccount(name); !s) {
        showDatabaseError(this, s.error());
        return;
    }
    // The new account and the marked rows are written in one call.
    if (Result<qint64> id = UserStore(m_db).insertAndUpdate(*user, marked); !id) {
        (void)m_db.setAccount(QString());
        showDatabaseError(this, id.error());
        return;
    }
    accept();
}
