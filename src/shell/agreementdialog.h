#pragma once

#include <QDialog>

// The usage agreement: three fixed texts, nothing to do but read and close.
class AgreementDialog : public QDialog // 使用协议
{
    Q_OBJECT
public:
    explicit AgreementDialog(QWidget* parent = nullptr);
};
