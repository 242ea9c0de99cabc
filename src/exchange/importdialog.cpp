/*
 * Runs the import window: choosing or typing a workbook path reads it for a preview, 导入数据 writes
 * it, and the third button saves an empty template. readWorkbook copies the workbook into a fresh
 * temporary folder and reads that copy on a worker thread, while a nested event loop keeps the
 * window painting. showPreview and runImport share m_previewed, m_previewedPath and m_copy, so the
 * import reads the very copy the preview came from. runImport reads again only when nothing was
 * previewed or the path has changed. For buyer and seller imports, failing taxpayer numbers are
 * counted during the read and shown as a warning, never as a refusal.
 */
#include "exchange/importdialog.h"

#include "check/taxnumber.h"
#include "exchange/importtemplate.h"
#include "ui/dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <atomic>
#include <climits>

using exchange::ImportKind;

namespace {

// The import's boxes carry no icon, under the program's title.
void tell(QWidget* parent, const QString& text) {
    Dialogs::current().message(parent, Dialogs::Icon::None, kAppTitle, text);
}

// How many failing rows the warning names one by one; beyond that it adds a total. With 7
// failures, rows 1–5 of them are named and then "共7行".
constexpr int kNamedTaxWarnings = 5;

} // namespace

ImportDialog::ImportDialog(ImportKind kind, const Database& db, QString dataFolder,
                           sheet::ReaderOptions reader, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_db(db), m_dataFolder(std::move(dataFolder)),
      m_reader(std::move(reader)), m_file(new QLineEdit), m_summary(new QLabel), m_taxIdWarning(new QLabel),
      m_preview(new QTableWidget) {
    // The layout of the kind supplies the window's title, the chooser's preset file name and the
    // template's name.
    const exchange::ImportLayout& layout = exchange::importLayout(kind);
    setObjectName(layout.windowName);
    setWindowTitle(layout.windowName);

    m_file->setObjectName(QStringLiteral("Text1"));
    auto* choose = new QPushButton(QStringLiteral("<<"));
    choose->setObjectName(QStringLiteral("Command1"));
    // Only 导入数据 is the default button, so Enter never presses "<<" or the template button by way
    // of focus.
    choose->setAutoDefault(false);
    auto* import = new QPushButton(QStringLiteral("导入数据"));
    import->setObjectName(QStringLiteral("Command2"));
    import->setDefault(true);

    auto* templateButton = new QPushButton(QStringLiteral("下载导入模板"));
    templateButton->setObjectName(QStringLiteral("下载导入模板"));
    templateButton->setAutoDefault(false);

    m_summary->setObjectName(QStringLiteral("预览说明"));
    m_summary->setText(
        QStringLiteral("选择文件后，这里显示将要写入的前 %1 行。").arg(exchange::kPreviewRows));
    m_taxIdWarning->setObjectName(QStringLiteral("识别号提示"));
    m_taxIdWarning->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_taxIdWarning->setWordWrap(true);
    m_taxIdWarning->hide();
    m_preview->setObjectName(QStringLiteral("预览"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setSelectionMode(QAbstractItemView::NoSelection);
    m_preview->verticalHeader()->setDefaultSectionSize(22);
    m_preview->setFocusPolicy(Qt::NoFocus);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("文件：")));
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(choose);
    fileRow->addWidget(import);
    fileRow->addWidget(templateButton);
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addLayout(fileRow);
    layoutBox->addWidget(m_summary);
    layoutBox->addWidget(m_taxIdWarning);
    layoutBox->addWidget(m_preview, 1);
    resize(760, 420);

    connect(choose, &QPushButton::clicked, this, &ImportDialog::chooseFile);
    connect(import, &QPushButton::clicked, this, &ImportDialog::runImport);
    connect(templateButton, &QPushButton::clicked, this, &ImportDialog::saveTemplate);
    // A typed path is read when editing finishes, so a preview exists before 导入数据 is pressed.
    connect(m_file, &QLineEdit::editingFinished, this, &ImportDialog::showPreview);
}

ImportDialog::~ImportDialog() = default;

QString ImportDialog::workbookPath() const {
    // A bare name is looked for in the data folder, where the chooser starts.
    const QString text = m_file->text().trimmed();
    // A relative text is joined to the data folder: "a.xlsx" with data folder D gives D/a.xlsx.
    return QDir::isAbsolutePath(text) ? text : QDir(m_dataFolder).filePath(text);
}

void ImportDialog::chooseFile() {
    const QString preset = QDir(m_dataFolder).filePath(exchange::importLayout(m_kind).presetFile);
    const QString chosen = Dialogs::current().openFile(
        this, QStringLiteral("打开"), preset, QStringLiteral("Excel 工作簿 (*.xls *.xlsx);;所有文件 (*)"));
    if (chosen.isEmpty())
        return; // cancelled: Text1 stays as it was
    // A file with another suffix is refused before the path box changes, so the previous preview
    // stays valid.
    if (!exchange::isWorkbookName(chosen)) {
        tell(this, exchange::wrongFormatMessage());
        return;
    }
    m_file->setText(QDir::toNativeSeparators(chosen));
    showPreview();
}

std::optional<Result<exchange::ImportPreview>> ImportDialog::readWorkbook(const QString& path) {
    // What is read now is what 导入数据 writes, whatever becomes of the file meanwhile.
    m_copyFolder = std::make_unique<QTemporaryDir>();
    // The copy keeps the workbook's format: a name ending in x in any case, such as "Book.XLSX",
    // gives workbook.xlsx, and any other gives workbook.xls.
    m_copy = m_copyFolder->filePath(QStringLiteral("workbook") + (path.endsWith(QLatin1String("x"), Qt::CaseInsensitive)
                                                                       ? QStringLiteral(".xlsx")
                                                                       : QStringLiteral(".xls")));
    if (!m_copyFolder->isValid() || !QFile::copy(path, m_copy))
        m_copy = path; // the reader says what is wrong with it

    // A large workbook takes a while: the window keeps painting and 取消 stops the reader at once.
    std::atomic<bool> cancelled{false};
    sheet::ReaderOptions options = m_reader;
    // The reader stops when the operator cancels or when the caller's own keepGoing says stop.
    // `cancelled` is captured by reference, which holds because the thread is joined before this
    // function returns.
    options.keepGoing = [&cancelled, outer = m_reader.keepGoing] {
        return !cancelled.load() && (!outer || outer());
    };
    // These are filled by taxCheck on the reader thread and read only after the thread has ended.
    m_taxWarnings.clear();
    m_taxFailing = 0;
    // A number that fails its check is imported as it is, with a warning.
    const bool parties = m_kind == ImportKind::Buyers || m_kind == ImportKind::Sellers;
    // The second value of a party row is taken as its taxpayer number. Every failure is counted,
    // but only the first kNamedTaxWarnings are named.
    const exchange::RowObserver taxCheck = [this](int, int rowNumber, const QStringList& values) {
        const QString& number = values.at(1);
        if (taxnumber::check(number) == taxnumber::Problem::None)
            return;
        if (++m_taxFailing <= kNamedTaxWarnings)
            m_taxWarnings << QStringLiteral("第%1行“%2”").arg(rowNumber).arg(number.trimmed());
    };
    std::optional<Result<exchange::ImportPreview>> preview;
    std::unique_ptr<QThread> reader(QThread::create(
        [&] { preview = exchange::previewImport(m_kind, m_copy, options, parties ? taxCheck : nullptr); }));
    // Minimum and maximum both 0 make a busy indicator; it appears only if reading lasts longer
    // than 300 ms.
    QProgressDialog progress(QStringLiteral("正在读取工作簿…"), QStringLiteral("取消"), 0, 0, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    progress.setValue(0);
    QEventLoop waiting;
    // Cancelling only sets the flag. The loop keeps running until the reader notices through
    // keepGoing and its thread finishes.
    connect(reader.get(), &QThread::finished, &waiting, &QEventLoop::quit);
    connect(&progress, &QProgressDialog::canceled, &waiting, [&cancelled] { cancelled = true; });
    reader->start();
    waiting.exec();
    // The thread must be fully joined before `preview`, `options` and `cancelled`, which it uses
    // by reference, go out of scope.
    reader->wait();
    progress.reset();
    // A cancel wins even when the reader managed to finish.
    if (cancelled)
        return std::nullopt;
    return preview;
}

void ImportDialog::showPreview() {
    // Everything is cleared first, so a failed, cancelled or skipped read leaves no stale rows and
    // no stale warning. m_previewed is reset too, which makes runImport read again.
    m_preview->clear();
    m_preview->setRowCount(0);
    m_preview->setColumnCount(0);
    m_taxIdWarning->hide();
    m_previewed.reset();
    if (m_file->text().trimmed().isEmpty() || !exchange::isWorkbookName(m_file->text().trimmed()))
        return;
    const QString path = workbookPath();
    std::optional<Result<exchange::ImportPreview>> read = readWorkbook(path);
    if (!read) {
        m_summary->setText(QStringLiteral("已取消读取。"));
        return;
    }
    if (!*read) {
        m_summary->setText(QStringLiteral("无法导入：") + read->error());
        return;
    }
    m_previewed = std::move(read->value());
    m_previewedPath = path;
    // Only the first sheet of the layout is shown; the other sheets appear only as counts in the
    // description.
    const exchange::ImportPreview::Sheet& first = m_previewed->sheets.first();
    m_summary->setText(
        m_previewed->description() +
        QStringLiteral("。下面是“%1”的前 %2 行：").arg(first.sheetName).arg(first.rows.size()));
    m_preview->setColumnCount(int(first.columns.size()));
    m_preview->setHorizontalHeaderLabels(first.columns);
    m_preview->setRowCount(int(first.rows.size()));
    // The column named G_识别号 or X_识别号. It is -1 when absent, and then no cell is coloured.
    // Colouring covers only the preview rows, while the warning label covers every row read.
    const int taxColumn = int(first.columns.indexOf(QRegularExpression(QStringLiteral("^[GX]_识别号$"))));
    for (int r = 0; r < first.rows.size(); ++r) {
        for (int c = 0; c < first.rows.at(r).size(); ++c) {
            auto* item = new QTableWidgetItem(first.rows.at(r).at(c));
            if (c == taxColumn && taxnumber::check(item->text()) != taxnumber::Problem::None) {
                item->setForeground(QColor(0xc0, 0, 0));
                item->setToolTip(taxnumber::kWarning);
            }
            m_preview->setItem(r, c, item);
        }
    }
    m_preview->resizeColumnsToContents();
    if (m_taxFailing > 0) {
        QStringList named = m_taxWarnings;
        // With more failures than are named, the total is appended: 8 failures give five named
        // rows and "共8行".
        if (m_taxFailing > kNamedTaxWarnings)
            named << QStringLiteral("共%1行").arg(m_taxFailing);
        m_taxIdWarning->setText(taxnumber::kWarning + QStringLiteral("：") + named.join(QStringLiteral("、")));
        m_taxIdWarning->show();
    }
}

void ImportDialog::runImport() {
    if (m_file->text().trimmed().isEmpty()) {
        tell(this, QStringLiteral("请选择需要导入的数据！"));
        return;
    }
    if (!exchange::isWorkbookName(m_file->text().trimmed())) {
        tell(this, exchange::wrongFormatMessage());
        return;
    }
    // What the preview shows is written; a workbook not previewed yet is read now.
    const QString path = workbookPath();
    // The stored preview is reused only if it was read from this same resolved path; otherwise the
    // workbook is read and copied afresh.
    if (!m_previewed || m_previewedPath != path) {
        std::optional<Result<exchange::ImportPreview>> read = readWorkbook(path);
        if (!read)
            return; // cancelled: nothing read, nothing written
        if (!*read) {
            tell(this, exchange::failureMessage(read->error()));
            return;
        }
        m_previewed = std::move(read->value());
        m_previewedPath = path;
    }

    // Nothing written can be taken back by the window: the operator says once more that this is the
    // workbook meant, having seen what it holds.
    if (!askYesNo(this,
                  QStringLiteral("将从“%1”导入：%2。\n导入后不能撤销，是否导入？")
                      .arg(QFileInfo(path).fileName(), m_previewed->description()),
                  Dialogs::Default::No))
        return;

    // The maximum is the row count summed over all sheets, capped to fit the int that
    // QProgressDialog takes.
    QProgressDialog progress(QStringLiteral("正在导入数据…"), QStringLiteral("取消"), 0,
                             int(std::min<qint64>(m_previewed->rowCount(), INT_MAX)), this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // The rows are read again from the copy as they are written; the window keeps painting while
    // the reader works.
    sheet::ReaderOptions options = m_reader;
    // The import runs on the window's thread, unlike the preview. processEvents in keepGoing is
    // what keeps the window painting and lets 取消 be pressed.
    options.keepGoing = [&progress, outer = m_reader.keepGoing] {
        QCoreApplication::processEvents();
        return !progress.wasCanceled() && (!outer || outer());
    };
    const Result<exchange::ImportCounts> counts =
        exchange::importWorkbook(m_db, m_kind, m_copy, options, [&progress](qint64 done) {
            progress.setValue(int(std::min<qint64>(done, progress.maximum())));
            return !progress.wasCanceled();
        });
    progress.reset();
    if (!counts) {
        tell(this, exchange::failureMessage(counts.error()));
        return;
    }
    // This is set only after a successful commit; openImportWindow returns it so the opener
    // reloads its list.
    m_imported = true;
    for (const QString& text : exchange::successMessages(m_kind, *counts))
        tell(this, text);
}

void ImportDialog::saveTemplate() {
    // The template is proposed in the home folder, not in the data folder, under the name the kind
    // gives it.
    const QString proposed = QDir(QDir::homePath()).filePath(exchange::importTemplateName(m_kind));
    const QString path = Dialogs::current().saveFile(this, QStringLiteral("下载导入模板"), proposed,
                                                     QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (path.isEmpty())
        return;
    if (Status s = exchange::writeImportTemplate(m_kind, path); !s) {
        Dialogs::current().message(this, Dialogs::Icon::Warning, kSoftwareHint,
                                   QStringLiteral("导入模板未能保存：") + s.error());
        return;
    }
    Dialogs::current().message(this, Dialogs::Icon::Information, kSoftwareHint,
                               QStringLiteral("导入模板已保存：") + QDir::toNativeSeparators(path));
}

bool openImportWindow(ImportKind kind, const Database& db, const QString& dataFolder, QWidget* parent) {
    // Empty reader options: no outer keepGoing, so only the progress windows can stop a read.
    ImportDialog window(kind, db, dataFolder, {}, parent);
    window.exec();
    return window.imported();
}
