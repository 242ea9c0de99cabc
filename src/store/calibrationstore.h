#pragma once

#include "store/database.h"
#include "store/records.h"

#include <QVector>
#include <optional>

// The calibration of each printer (打印机校准), one row per printer name.
class CalibrationStore {
public:
    explicit CalibrationStore(const Database& db) : m_db(db.connection()) {}

    // The stored calibration of `printer` (names match exactly, letter case included, as the
    // printing system tells printers apart), or nullopt when none is stored.
    Result<std::optional<PrinterCalibration>> find(const QString& printer) const;
    // Every stored calibration, by printer name.
    Result<QVector<PrinterCalibration>> all() const;
    // Stores `calibration`, replacing what its printer had.
    Status save(const PrinterCalibration& calibration);

private:
    QSqlDatabase m_db;
};
