#pragma once

#include "store/records.h"

#include <QStringList>

// A goods line as a row of ListView1: "ID", "发票号", "商品名称", "规格型号", "单位", "数量",
// "含税单价", "单价", "金额", "税率", "税额", each trimmed.
QStringList lineRowTexts(const InvoiceLine& line);

// The line as its row shows it: every text trimmed (含税总额 is not shown and stays empty).
InvoiceLine lineAsListed(const InvoiceLine& line);
