/*
 * Gives the stored names of invoice and rate kinds, maps typed abbreviations onto them, builds the
 * SQL test for a kind, and derives the rate kind of older lines from their rate.
 */
#include "store/invoicekinds.h"

namespace invoicekinds {

QString special() {
    return QStringLiteral("专用发票");
}
QString ordinary() {
    return QStringLiteral("普通发票");
}
QStringList invoiceKinds() {
    return {special(), ordinary()};
}
QString kindNamed(const QString& typed) {
    const QString t = typed.trimmed();
    // Trimmed first: " 专票 " gives 专用发票; anything unknown gives an empty string.
    if (t == QStringLiteral("专票") || t == special())
        return special();
    if (t == QStringLiteral("普票") || t == ordinary())
        return ordinary();
    return QString();
}

QString isOfBoundKind(const QString& column) {
    // A NULL or blank 票种 becomes 专用发票 before it is compared with the bound kind.
    return QStringLiteral("coalesce(nullif(trim(%1), ''), '%2') = ?").arg(column, special());
}

QString rate() {
    return QStringLiteral("税率");
}
QString levyRate() {
    return QStringLiteral("征收率");
}
QString exempt() {
    return QStringLiteral("免税");
}
QString zeroRate() {
    return QStringLiteral("零税率");
}
QStringList rateKinds() {
    return {rate(), levyRate(), exempt(), zeroRate()};
}

QString derivedRateKind(const QString& rate) {
    bool ok = false;
    const double value = rate.trimmed().toDouble(&ok);
    // "0.13" gives 税率; "0", "-0.1", "" and text that is not a number give 零税率.
    return ok && value > 0 ? invoicekinds::rate() : zeroRate();
}

} // namespace invoicekinds
