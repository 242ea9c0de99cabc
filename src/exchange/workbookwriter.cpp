#include "exchange/workbookwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>
#include <xlsxwriter.h>

namespace {
constexpr size_t kTemporaryFileBuffer = 1 << 20;
} // namespace

struct WorkbookWriter::Private {
    QString target;
    std::unique_ptr<QTemporaryDir> tempDir;
    QByteArray tempDirName; // kept alive: the workbook holds a pointer to it
    lxw_workbook* workbook = nullptr;
    lxw_format* heading = nullptr;
    lxw_format* money = nullptr;
    lxw_format* date = nullptr;
    struct Sheet {
        lxw_worksheet* sheet;
        QList<Column> columns;
        lxw_row_t nextRow = 1; // row 0 holds the headings
    };
    QVector<Sheet> sheets;
    std::vector<std::unique_ptr<char[]>> buffers; // of the sheets' temporary files, freed after closing
    QString error;                                // the first failure, reported by commit()

    // Only a new file or a regular one is replaced: never a folder, a device, or a link that could
    // lead to a file of the program's own.
    Status checkTarget() const {
        const QFileInfo info(target);
        if (info.isSymLink() || (info.exists() && !info.isFile()))
            return Status::failure(
                QStringLiteral("“%1”不是普通文件，未写入。").arg(QDir::toNativeSeparators(target)));
        return Status::success();
    }

    QString tempFile() const { return tempDir->filePath(QStringLiteral("workbook.xlsx")); }

    void fail(const QString& reason) {
        if (error.isEmpty())
            error = reason;
    }
    void check(lxw_error result) {
        if (result != LXW_NO_ERROR)
            fail(QString::fromUtf8(lxw_strerror(result)));
    }
    // Closing writes the file and frees the workbook in every case.
    lxw_error close() {
        if (!workbook)
            return LXW_NO_ERROR;
        const lxw_error result = workbook_close(workbook);
        workbook = nullptr;
        return result;
    }

    void writeCell(Sheet& s, int column, const Cell& cell) {
        const auto col = lxw_col_t(column);
        const Kind kind = s.columns.value(column).kind;
        if (const auto* text = std::get_if<QString>(&cell)) {
            if (text->isEmpty())
                return;
            const QByteArray utf8 = text->left(kMaxCellText).toUtf8();
            check(worksheet_write_string(s.sheet, s.nextRow, col, utf8.constData(), nullptr));
        } else if (const auto* number = std::get_if<double>(&cell)) {
            check(worksheet_write_number(s.sheet, s.nextRow, col, *number,
                                         kind == Kind::Money ? money : nullptr));
        } else if (const auto* day = std::get_if<QDate>(&cell)) {
            lxw_datetime value{day->year(), day->month(), day->day(), 0, 0, 0};
            check(worksheet_write_datetime(s.sheet, s.nextRow, col, &value, date));
        }
    }
};

WorkbookWriter::WorkbookWriter(QString targetPath) : d(std::make_unique<Private>()) {
    d->target = std::move(targetPath);
}

WorkbookWriter::~WorkbookWriter() {
    d->close(); // a workbook never committed: its temporary folder goes with it
}

Status WorkbookWriter::open() {
    if (Status s = d->checkTarget(); !s)
        return s;
    d->tempDir = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("hemlun-xlsx-XXXXXX")));
    if (!d->tempDir->isValid())
        return Status::failure(QStringLiteral("无法建立临时文件夹：%1").arg(d->tempDir->errorString()));
    d->tempDirName = QFile::encodeName(d->tempDir->path());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = d->tempDirName.data();
    options.use_zip64 = LXW_TRUE; // a sheet of a million rows may pass 4 GB unpacked
    d->workbook = workbook_new_opt(QFile::encodeName(d->tempFile()).constData(), &options);
    if (!d->workbook)
        return Status::failure(QStringLiteral("无法建立工作簿"));
    d->heading = workbook_add_format(d->workbook);
    format_set_bold(d->heading);
    d->money = workbook_add_format(d->workbook);
    format_set_num_format(d->money, "0.00");
    d->date = workbook_add_format(d->workbook);
    format_set_num_format(d->date, "yyyy-mm-dd");
    return Status::success();
}

int WorkbookWriter::addSheet(const QString& name, const QList<Column>& columns) {
    if (!d->workbook) {
        d->fail(QStringLiteral("工作簿未建立"));
        return -1;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(d->workbook, name.toUtf8().constData());
    if (!sheet) {
        d->fail(QStringLiteral("无法添加工作表“%1”").arg(name));
        return -1;
    }
    for (int i = 0; i < columns.size(); ++i) {
        const QByteArray heading = columns[i].heading.toUtf8();
        d->check(worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), columns[i].width, nullptr));
        d->check(worksheet_write_string(sheet, 0, lxw_col_t(i), heading.constData(), d->heading));
    }
    worksheet_freeze_panes(sheet, 1, 0);
    // Rows go to the sheet's temporary file in large writes rather than stdio's default 4 KB, which
    // for a million rows costs a hundred thousand system calls. Nothing has been written to it yet.
    if (sheet->optimize_tmpfile) {
        d->buffers.push_back(std::make_unique<char[]>(kTemporaryFileBuffer));
        std::setvbuf(sheet->optimize_tmpfile, d->buffers.back().get(), _IOFBF, kTemporaryFileBuffer);
    }
    d->sheets.append({sheet, columns});
    return int(d->sheets.size() - 1);
}

void WorkbookWriter::writeRow(int sheet, const QVector<Cell>& cells) {
    if (sheet < 0 || sheet >= d->sheets.size() || !d->error.isEmpty())
        return;
    Private::Sheet& s = d->sheets[sheet];
    for (int c = 0; c < cells.size(); ++c)
        d->writeCell(s, c, cells[c]);
    ++s.nextRow;
}

Status WorkbookWriter::commit() {
    if (!d->workbook && d->error.isEmpty())
        d->fail(QStringLiteral("工作簿未建立"));
    d->check(d->close());
    if (!d->error.isEmpty())
        return Status::failure(d->error);

    if (Status s = d->checkTarget(); !s)
        return s;
    // The finished workbook replaces the target in one step; a failure leaves the target as it was.
    QFile finished(d->tempFile());
    if (!finished.open(QIODevice::ReadOnly))
        return Status::failure(finished.errorString());
    QSaveFile out(d->target);
    if (!out.open(QIODevice::WriteOnly))
        return Status::failure(out.errorString());
    QByteArray chunk;
    while (!(chunk = finished.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            return Status::failure(out.errorString());
    }
    if (!out.commit())
        return Status::failure(out.errorString());
    return Status::success();
}
