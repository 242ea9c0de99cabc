#pragma once

#include <QString>
#include <QVariantList>

// Which invoice header a read takes; the rows themselves are read through records::invoiceHeader.
namespace invoicerows {

// Which invoice header a read takes: the rest of a SELECT … FROM 主信息 after the table's name, and
// the values it binds.
struct HeaderChoice {
    QString tail;
    QVariantList values;
};
HeaderChoice latest();                          // the greatest 发票号
HeaderChoice numbered(const QString& number);   // the first entered with this number
HeaderChoice lastEntered();                     // the greatest ID
HeaderChoice previous(qint64 id);               // entered just before the invoice with this ID
HeaderChoice next(qint64 id);                   // entered just after it

} // namespace invoicerows
