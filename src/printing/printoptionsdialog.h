#pragma once

#include <QDialog>
#include <QVector>

class Database;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The window where the operator chooses which groups of items an invoice prints and which template
// folder every print job uses. Check box n (objectName "a<n>") governs position n of the option
// string. After it closes, selectedFolder() is the folder the main window's print jobs use next.
class PrintOptionsDialog : public QDialog // 打印选项设置
{
    Q_OBJECT
public:
    PrintOptionsDialog(const Database& db, const QString& dataFolder, QWidget* parent = nullptr);

    // The folder name the list shows: the current template folder from now on, saved or not.
    QString selectedFolder() const;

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
};
