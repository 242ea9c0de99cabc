#pragma once

#include <QDialog>

class Database;
class QLineEdit;

// Shown at start while the users table is empty: there is no built-in account, so the operator
// creates the first one (user name, password typed twice) before he can log in.
class FirstAccountDialog : public QDialog // 创建用户
{
    Q_OBJECT
public:
    explicit FirstAccountDialog(const Database& db, QWidget* parent = nullptr);

private:
    void create();

    const Database& m_db;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_repeat = nullptr;
};
