/*
 * Reads and stores one calibration row per printer in 打印机校准. It uses the column list and the row
 * reader and writer from records::calibration(), so the SELECT, the INSERT and the reading of rows
 * share one column order.
 */
#include "store/calibrationstore.h"

#include "store/recordfields.h"
#include "store/sqlquery.h"

namespace {

// Built once when the program starts. Its column count must match the five placeholders in save().
const QString kColumns = records::calibration().list();

PrinterCalibration readRow(const sql::Query& r) {
    return records::calibration().read(r);
}

} // namespace

Result<std::optional<PrinterCalibration>> CalibrationStore::find(const QString& printer) const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT %1 FROM 打印机校准 WHERE 打印机 = ?").arg(kColumns),
                             {printer});
        !s)
        return s;
    // firstRow reads at most one row and turns an empty result into nullopt.
    return sql::firstRow(q, readRow);
}

Result<QVector<PrinterCalibration>> CalibrationStore::all() const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT %1 FROM 打印机校准 ORDER BY 打印机").arg(kColumns));
        !s)
        return s;
    return sql::rows(q, readRow);
}

// An upsert. A row whose printer already exists keeps its key and takes the four new offsets and
// scales. ON CONFLICT(打印机) needs a unique index on 打印机.
Status CalibrationStore::save(const PrinterCalibration& c) {
    sql::Query q(m_db);
    return sql::exec(
        q,
        QStringLiteral("INSERT INTO 打印机校准(%1) VALUES(?,?,?,?,?) ON CONFLICT(打印机) DO UPDATE "
                       "SET 左右偏移 = excluded.左右偏移, 上下偏移 = excluded.上下偏移, "
                       "横向缩放 = excluded.横向缩放, 纵向缩放 = excluded.纵向缩放")
            .arg(kColumns),
        records::calibration().values(c));
}
