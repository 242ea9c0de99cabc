#pragma once

#include "store/records.h"

#include "pricing/numberrules.h"

#include <QString>

class QComboBox;
class QDialog;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

// The fields the line entry and line edit windows share, below their goods name.
struct LineFields {
    QLineEdit* specModel = nullptr;    // 规格型号
    QLineEdit* unit = nullptr;         // 单位
    QLineEdit* quantity = nullptr;     // 数量
    QLineEdit* priceWithTax = nullptr; // 含税单价
    QLineEdit* unitPrice = nullptr;    // 单价
    QLineEdit* amount = nullptr;       // 金额
    QLineEdit* taxRate = nullptr;      // 税率
    QLineEdit* tax = nullptr;          // 税额
    QComboBox* rateKind = nullptr;     // 税率类型: follows 税率 as typed until the clerk chooses one
};

// The frame "商品信息修改" with `nameField` (named 商品名称) on top and the line fields below it.
QGroupBox* buildLineFrame(QWidget* nameField, LineFields& fields);

// The buttons Command3 "保存&S" (the default button) and Command1 "关闭&C", which rejects `dialog`.
QWidget* buildSaveCloseButtons(QDialog* dialog, QPushButton** save);

// Fills 单价, 金额 and 税额 from 含税单价, 税率 and 数量. When an operand is not a number (or
// the rate is -1) it shows "请输入数字类型字符串！" and leaves every field as it was.
bool deriveLine(QWidget* parent, const LineFields& fields, hemlun::LadderKind ladder);

// Derives the line as `field` is typed into, whenever its text is a number. A text that is no number
// is said once the field is left, not at every key; an empty field is left alone (数量 may be
// empty, a missing price is said at the save).
void deriveWhileTyping(QDialog* dialog, const LineFields& fields, QLineEdit* field, hemlun::LadderKind ladder);

// Shows the 税率类型 `stored` with a line; none (a new line, or one stored before lines had one)
// follows the rate again. A stored kind other than the one its rate implies counts as chosen.
void showRateKind(const LineFields& fields, const QString& stored);

// The texts of the shared fields (规格型号 … 税额, 税率类型) copied into `line`, as they stand.
void copyFieldsInto(const LineFields& fields, InvoiceLine& line);
