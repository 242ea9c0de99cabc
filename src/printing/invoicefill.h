#pragma once

#include "printing/invoiceprintdata.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace report {
class Report;
}

// Puts an invoice into the named items of a loaded invoice template.
namespace printing {

// The main window's currency-sign field; the stock's currency face draws it as the yuan sign.
inline const QString kCurrencySign = QStringLiteral("$");

// "2024年05月09日": the year, then month and day on two digits. Blank for no date.
QString invoiceDateText(const QDate& date);

// A tax rate fraction as a whole percentage: "0.17" → "17%". Text that is not a number is printed
// as it is.
QString taxRatePercent(const QString& fraction);

// The pieces of the check code for 校验码1 … 校验码5 in the chosen line layout: one line gives four
// groups of five (the fifth piece is left alone), two lines give 5, 5, 5, 4 and 1 characters. A
// piece that is not to be touched is nullopt; with no layout chosen nothing is touched.
std::array<std::optional<QString>, 5> checkCodePieces(const QString& checkCode, const PrintFlags& flags);

// Fills every item of the invoice template that the flags name; items the template lacks are passed
// over and returned, in the order they were asked for. At most the first eight lines are printed.
QStringList fillInvoice(report::Report& report, const InvoicePrintData& data, const PrintFlags& flags,
                        InvoiceJobKind kind);

} // namespace printing
