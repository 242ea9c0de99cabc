/*
 * Lists operator accounts in a tree widget and edits them through UserEditDialog. load fills
 * m_users and the rows either from UserStore or, when accounts are server roles, from
 * accounts::serverAccounts. m_users and the widget's top-level items are kept index for index, so
 * every change updates both at the same row. Add and modify take the edit dialog's saved() and
 * redraw only that row instead of reloading. Delete asks for confirmation first, then removes
 * through the store, which checks again.
 */
#include "users/userlistdialog.h"

#include "store/accountroles.h"
#include "store/userstore.h"
#include "ui/dialogs.h"
#include "users/accounts.h"
#include "users/usereditdialog.h"
#include "ui/namedwidgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
} // namespace

UserListDialog::UserListDialog(const Database& db, QWidget* parent)
    : QDialog(parent), m_db(db), m_serverAccounts(accounts::keptAsServerRoles(db)) {
    setObjectName(QStringLiteral("用户管理"));
    setWindowTitle(QStringLiteral("用户管理"));

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setAccessibleName(QStringLiteral("用户列表"));
    m_list->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("用户名"), QStringLiteral("密码")});
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setColumnWidth(0, 60);
    m_list->setColumnWidth(1, 180);
    m_list->header()->setStretchLastSection(true);
    // A double click does the same as 修改, working on the current selected row.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &UserListDialog::modifyUser);

    QPushButton* add = named::button(QStringLiteral("新增"), QStringLiteral("新增&N"), this);
    QPushButton* modify = named::button(QStringLiteral("修改"), QStringLiteral("修改&E"), this);
    QPushButton* remove = named::button(QStringLiteral("删除"), QStringLiteral("删除&D"), this);
    connect(add, &QPushButton::clicked, this, &UserListDialog::addUser);
    connect(modify, &QPushButton::clicked, this, &UserListDialog::modifyUser);
    connect(remove, &QPushButton::clicked, this, &UserListDialog::deleteUser);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(modify);
    buttons->addWidget(remove);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(460, 320);

    load();
}

QString UserListDialog::passwordMask() {
    return QStringLiteral("******");
}

void UserListDialog::load() {
    Result<QVector<User>> users = m_serverAccounts ? accounts::serverAccounts(m_db) : UserStore(m_db).list();
    // On a failed read the error is shown and the list stays empty.
    if (!users) {
        showDatabaseError(this, users.error());
        return;
    }
    m_users = *users;
    for (int row = 0; row < m_users.size(); ++row) {
        m_list->addTopLevelItem(new QTreeWidgetItem);
        showUser(row, m_users.at(row));
    }
    // selectRow ignores a row that does not exist, so an empty list is left with no selection.
    selectRow(0);
}

void UserListDialog::showUser(int row, const User& user) {
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    // A server's account has no key of ours: it is counted in the list's order.
    item->setText(0, QString::number(m_serverAccounts ? row + 1 : user.id));
    item->setText(1, user.name.trimmed());
    // Server accounts always show the mask; 用户表 rows that accounts::canLogIn rejects show
    // kUnusableMark instead.
    item->setText(2, m_serverAccounts || accounts::canLogIn(user) ? passwordMask() : accounts::kUnusableMark);
}

void UserListDialog::selectRow(int row) {
    if (QTreeWidgetItem* item = m_list->topLevelItem(row)) {
        m_list->setCurrentItem(item);
        m_list->scrollToItem(item);
    }
}

std::optional<int> UserListDialog::selectedRow() const {
    QTreeWidgetItem* item = m_list->currentItem();
    // A current item that has been deselected counts as no selection, so 修改 and 删除 then do
    // nothing.
    if (!item || !item->isSelected())
        return std::nullopt;
    return m_list->indexOfTopLevelItem(item);
}

void UserListDialog::addUser() {
    UserEditDialog edit(m_db, std::nullopt, this);
    if (edit.exec() != QDialog::Accepted)
        return;
    // The new account is appended without reloading, so its index is m_users.size() - 1 both in
    // m_users and among the widget's items.
    m_users.append(edit.saved());
    m_list->addTopLevelItem(new QTreeWidgetItem);
    showUser(m_users.size() - 1, edit.saved());
    selectRow(m_users.size() - 1);
}

void UserListDialog::modifyUser() {
    const std::optional<int> row = selectedRow();
    if (!row)
        return;
    UserEditDialog edit(m_db, m_users.at(*row), this);
    if (edit.exec() != QDialog::Accepted)
        return;
    // Only the edited row is redrawn; it keeps its position even when the name changes.
    m_users[*row] = edit.saved();
    showUser(*row, edit.saved());
}

void UserListDialog::deleteUser() {
    const std::optional<int> row = selectedRow();
    if (!row)
        return;
    const User user = m_users.at(*row);
    if (m_serverAccounts) {
        deleteServerAccount(*row);
        return;
    }
    // With no account left that can log in, nobody could log in again; rows that cannot may go.
    Result<QVector<User>> all = UserStore(m_db).list();
    if (!all) {
        showDatabaseError(this, all.error());
        return;
    }
    // For example, with two usable accounts and one that cannot log in, the unusable row may
    // always go. One usable account may go while usableCount is 2; the last one left is refused
    // here.
    if (accounts::canLogIn(user) && accounts::usableCount(*all) <= 1) {
        showInfo(this, QStringLiteral("至少需要保留一个用户！"));
        return;
    }
    const QString question =
        QStringLiteral("确认删除第[") + QString::number(user.id) + QStringLiteral("]条用户信息吗?");
    if (Dialogs::current().question(this, Dialogs::Icon::None, kAppTitle, question, Dialogs::Default::No)) {
        // Checked again while the accounts are held: another workstation may have removed one since.
        const Status removed = UserStore(m_db).removeKeepingOneUsable(user.id, accounts::canLogIn);
        // A Refused status is shown as a plain message; any other failure is shown as a database
        // error.
        if (removed.is(ErrorKind::Refused)) {
            showInfo(this, removed.error());
        } else if (!removed) {
            showDatabaseError(this, removed.error());
        } else {
            m_users.removeAt(*row);
            // takeTopLevelItem only detaches the item, so it is deleted here, and the same index
            // is dropped from m_users. The shown numbers are keys, so no other row needs
            // redrawing.
            delete m_list->takeTopLevelItem(*row);
        }
    }
    // The first row is selected again after every outcome, including a declined question.
    selectRow(0);
}

void UserListDialog::deleteServerAccount(int row) {
    const QString name = m_users.at(row).name;
    // The question names the number shown in the list, since a server account has no key.
    const QString question =
        QStringLiteral("确认删除第[") + QString::number(row + 1) + QStringLiteral("]条用户信息吗?");
    if (Dialogs::current().question(this, Dialogs::Icon::None, kAppTitle, question, Dialogs::Default::No)) {
        // The server keeps the last administrator, and says who may not manage accounts.
        const Status removed = AccountRoles(m_db).remove(name);
        if (accounts::saidToTheOperator(removed)) {
            showInfo(this, removed.error());
        } else if (!removed) {
            showDatabaseError(this, removed.error());
        } else {
            m_users.removeAt(row);
            delete m_list->takeTopLevelItem(row);
            // Later rows move up, and their shown numbers come from their position, so each one is
            // redrawn. For example, removing the account shown as 2 of 4 turns 3 and 4 into 2 and
            // 3.
            for (int i = row; i < m_users.size(); ++i)
                showUser(i, m_users.at(i));
        }
    }
    selectRow(0);
}
