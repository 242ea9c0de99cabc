#pragma once

#include "base/result.h"
#include "check/finding.h"

#include <QVector>

class Database;

// The data check: reads the whole database once and lists what is wrong in it, kind by kind.
// It changes nothing; the repairs are in check/repairs.h.
namespace datacheck {

// Every finding, in the order of Kind and, within a kind, of invoice number or of entry.
Result<QVector<Finding>> run(const Database& db);

// An amount of whole cents with two decimals: 12345 → "123.45", -5 → "-0.05".
QString centsText(qint64 cents);

} // namespace datacheck
