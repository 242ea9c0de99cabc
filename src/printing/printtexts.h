#pragma once

#include <QString>

// The texts the print jobs show, verbatim.
namespace printing {

inline const QString kPrintNoticeTitle = QStringLiteral("软件提示");

// Shown before every print job; five lines joined by CR LF.
inline const QString kPrintNotice = QStringLiteral("软件说明：\r\n"
                                                   "      本软件生成密码是随机生成，不能通过验证，\r\n"
                                                   "为无效密码。另外本软件仅供收款、资料管理\r\n"
                                                   "及学习交流使用，请勿用于非法以及非正当用途，\r\n"
                                                   "否则，造成的一切后果由用户自己承担。");

// The invoice stock has room for eight goods lines.
inline constexpr int kInvoiceLineCapacity = 8;

// Asked before an invoice job whose invoice has more lines than the stock holds: Yes prints the
// first eight, No cancels the job.
inline QString tooManyLinesQuestion(int lineCount) {
    return QStringLiteral("本发票共有%1行商品，发票上只能打印前8行，第9行起的商品打印不到发票上。\r\n"
                          "全部商品请用“打印清单预览”打印销货清单。\r\n"
                          "是否只打印前8行？")
        .arg(lineCount);
}

} // namespace printing
