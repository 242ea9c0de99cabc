#pragma once

#include "store/records.h"

#include <QDialog>
#include <QVector>

class Database;
class QLineEdit;

// Shown at start while no account can log in: there is no built-in account, so the operator
// creates the first one (user name, password typed twice) before he can log in. Rows already there
// that can never log in (`unusable`) are kept and marked as such when the new account is saved.
class FirstAccountDialog : public QDialog // 创建用户
{
    Q_OBJECT
public:
    explicit FirstAccountDialog(const Database& db, QVector<User> unusable = {}, QWidget* parent = nullptr);

private:
    void create();

    const Database& m_db;
    QVector<User> m_unusable;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_repeat = nullptr;
};
