#pragma once

#include "store/records.h"

#include <QDialog>
#include <QVector>
#include <optional>

class Database;
class QTreeWidget;

// The list of operator accounts with 新增, 修改 and 删除. Passwords are never listed: the 密码
// column shows a fixed mask, or [不可用] for a row that cannot log in. The last account that can
// log in cannot be deleted, so somebody can always log in. On a server that keeps the accounts as
// its own roles, the list is theirs and each change goes through the server, which allows it to
// administrators only and keeps the last administrator; 用户表 is not touched.
class UserListDialog : public QDialog // 用户管理
{
    Q_OBJECT
public:
    explicit UserListDialog(const Database& db, QWidget* parent = nullptr);

    // The mask the 密码 column shows for every account that can log in.
    static QString passwordMask();

private:
    void load();
    void addUser();
    void modifyUser();
    void deleteUser();
    void deleteServerAccount(int row);
    std::optional<int> selectedRow() const;
    void selectRow(int row);
    void showUser(int row, const User& user);

    const Database& m_db;
    const bool m_serverAccounts;
    QTreeWidget* m_list = nullptr;
    QVector<User> m_users; // in the list's order
};
