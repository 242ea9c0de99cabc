#pragma once

#include "store/records.h"

#include <QDialog>
#include <optional>

class Database;
class QCheckBox;
class QLineEdit;

// The add/edit window of an operator account. The password is never shown: the field starts empty,
// and on an edit an empty field keeps the stored password. Names and passwords are saved normalised
// as the login compares them, so every saved account can log in. On a server that keeps the
// accounts as its own roles, the account is the server's: made (as an administrator, when 管理员 is
// ticked), renamed and given its new password there.
class UserEditDialog : public QDialog // 用户修改
{
    Q_OBJECT
public:
    // Adds an account when `editing` is empty, else edits that one.
    UserEditDialog(const Database& db, std::optional<User> editing, QWidget* parent = nullptr);

    // The account as saved (its key, normalised name and hash), after the window was accepted.
    const User& saved() const { return m_saved; }

private:
    void save();
    // The normalised password to set; empty when an edit keeps the stored one. Nullopt after a
    // refusal was shown.
    std::optional<QString> passwordToSet();
    // Saves on the server; false after a refusal was shown.
    bool saveServerAccount(const QString& name, const QString& password);

    const Database& m_db;
    const bool m_serverAccounts;
    std::optional<User> m_editing;
    User m_saved;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_repeat = nullptr;
    QCheckBox* m_administrator = nullptr; // a new account on the server
};
