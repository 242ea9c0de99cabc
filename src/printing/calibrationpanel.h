#pragma once

#include "printing/printeraccess.h"
#include "store/records.h"

#include <QGroupBox>

class Database;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace printing {

// The group "打印机校准" of the print options window: for each installed printer the offsets and
// scales its jobs apply, stored per printer name, and the calibration page printed with them.
// Controls: 校准打印机 (printer choice), 左右偏移, 上下偏移, 横向缩放, 纵向缩放, 保存校准, 打印校准页.
class CalibrationPanel : public QGroupBox {
    Q_OBJECT
public:
    CalibrationPanel(const Database& db, PrinterAccess printers, QWidget* parent = nullptr);

    // Before the window closes: when the shown values are not saved, asks 保存 / 不保存 / 取消.
    // False when the operator cancels (or saving failed), so the window stays open.
    bool settleUnsaved();

private:
    void choosePrinter(int index);
    void load(const QString& printer);
    PrinterCalibration shown() const;
    void fill(const PrinterCalibration& calibration);
    // Says which value is outside the limits and puts the cursor there; false when all are within.
    bool refuseOutOfLimits(const PrinterCalibration& calibration);
    bool save();
    void printPage();

    const Database& m_db;
    PrinterAccess m_printers;
    QComboBox* m_printer = nullptr;
    QDoubleSpinBox* m_offsetX = nullptr;
    QDoubleSpinBox* m_offsetY = nullptr;
    QDoubleSpinBox* m_scaleX = nullptr;
    QDoubleSpinBox* m_scaleY = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_print = nullptr;
    PrinterCalibration m_loaded; // as last loaded or saved, to tell unsaved edits
    int m_shownIndex = -1;
};

} // namespace printing
