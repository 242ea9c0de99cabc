#pragma once

#include <QString>
#include <optional>

class QWidget;

// The question before an invoice is voided, the same wherever it is asked: a reason chosen (打印错误,
// 购方信息有误, 退货) or typed after 其他原因; nullopt when the operator cancels or types nothing.
std::optional<QString> askVoidReason(QWidget* parent, const QString& number);
