#pragma once

#include "exchange/importer.h"

#include <QDialog>
#include <memory>
#include <optional>

class Database;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTemporaryDir;

// The four import windows, one design: 购货单位导入, 销货单位导入, 商品信息导入 and 已开发票导入.
// Text1 holds the workbook's path, Command1 "<<" chooses it, Command2 "导入数据" imports. After a
// file is chosen the first rows show under the columns they will fill, so the operator sees what
// will be written before it is: the workbook is read once, off the window's thread with a progress
// window that can cancel, and what the preview shows is what 导入数据 writes: the workbook is copied
// aside when it is read, and the import reads that copy.
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    // `dataFolder` is where the chooser starts and where a bare file name is looked for.
    ImportDialog(exchange::ImportKind kind, const Database& db, QString dataFolder,
                 sheet::ReaderOptions reader = {}, QWidget* parent = nullptr);
    ~ImportDialog() override;

    // Whether an import succeeded while the window was open: the opener then reloads its list.
    bool imported() const { return m_imported; }

private:
    void chooseFile();
    void runImport();
    void showPreview();
    // The workbook copied aside, read and checked with a progress window; nullopt when the operator
    // cancelled.
    std::optional<Result<exchange::ImportPreview>> readWorkbook(const QString& path);
    void saveTemplate();
    QString workbookPath() const;

    exchange::ImportKind m_kind;
    const Database& m_db;
    QString m_dataFolder;
    sheet::ReaderOptions m_reader;
    bool m_imported = false;
    // What the preview shows, the path it was read from and the copy it was read in.
    std::optional<exchange::ImportPreview> m_previewed;
    QString m_previewedPath;
    std::unique_ptr<QTemporaryDir> m_copyFolder;
    QString m_copy;
    // Rows whose taxpayer number fails its check, as the warning names them: "第4行“12”".
    QStringList m_taxWarnings;
    int m_taxFailing = 0;

    QLineEdit* m_file;
    QLabel* m_summary;
    QLabel* m_taxIdWarning; // parties whose 纳税人识别号 fails its check: a warning, never a refusal
    QTableWidget* m_preview;
};

// Opens the import window of `kind` modally over `parent`; true when it wrote something, so that
// the opener reads its list again.
bool openImportWindow(exchange::ImportKind kind, const Database& db, const QString& dataFolder,
                      QWidget* parent);
