#pragma once

#include "printing/printeraccess.h"

#include <QDialog>
#include <QVector>

class Database;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace printing {
class CalibrationPanel;
}

// The window where the operator chooses which groups of items an invoice prints and which template
// folder every print job uses. Check box n (objectName "a<n>") governs position n of the option
// string. After it closes, selectedFolder() is the folder the main window's print jobs use next.
// Under the printer advice, the group 打印机校准 keeps each printer's calibration.
class PrintOptionsDialog : public QDialog // 打印选项设置
{
    Q_OBJECT
public:
    PrintOptionsDialog(const Database& db, const QString& dataFolder, QWidget* parent = nullptr,
                       printing::PrinterAccess printers = printing::PrinterAccess::system());

    // The folder name the list shows: the current template folder from now on, saved or not.
    QString selectedFolder() const;

    // Closing by any means first settles unsaved calibration values.
    void done(int result) override;

private:
    void load();
    void saveOptions();
    void addFolder();
    void deleteFolder();
    void saveFolderChoice();

    const Database& m_db;
    QString m_dataFolder;
    QVector<QCheckBox*> m_boxes;
    QVector<bool> m_stored; // the flags as loaded, so positions without a box are written back as they were
    QLineEdit* m_all = nullptr;
    QComboBox* m_folders = nullptr;
    QLineEdit* m_printerSet = nullptr;
    printing::CalibrationPanel* m_calibration = nullptr;
};
