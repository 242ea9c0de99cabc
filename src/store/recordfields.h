#pragma once

#include "store/recordmap.h"
#include "store/records.h"

// Each record's fields, described beside its table (tables.cpp): the table's columns are these.
namespace records {

const Mapping<InvoiceHeader>& invoiceHeader(); // 主信息, the row version last
const Mapping<CipherArea>& cipherArea();       // 密码区, filed under the invoice's 发票号
const Mapping<InvoiceLine>& invoiceLine();     // 开出商品明细
const Mapping<Party>& buyer();                 // 购货单位
const Mapping<Party>& seller();                // 销货单位
const Mapping<Goods>& goods();                 // 商品信息
const Mapping<User>& user();                   // 用户表
const Mapping<TemplateFolder>& templateFolder(); // 模板路径
const Mapping<PrinterCalibration>& calibration(); // 打印机校准
const Mapping<StockRoll>& stockRoll();         // 发票领用存
const Mapping<VoidMark>& voidMark();           // 作废发票
const Mapping<RedLetterLink>& redLetterLink(); // 红字发票
const Mapping<LogEntry>& logEntry();           // 操作日志

} // namespace records
