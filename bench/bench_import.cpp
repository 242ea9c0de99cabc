// Importing workbooks: 10,000 goods, and 10,000 invoices with 100,000 lines. Each import is timed
// whole (reader process, checks, one transaction) beside the least the job takes: the reader alone
// plus the same rows inserted bare on SQLite in one transaction. The goods import is timed once
// more as the operator runs it in its window: choosing the file (read for the preview) and 导入数据.

#include "benchtiming.h"
#include "exchange/importdialog.h"
#include "exchange/importer.h"
#include "exchange/importlayout.h"
#include "exchange/workbookwriter.h"
#include "store/database.h"
#include "ui/scripteddialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

using exchange::ImportKind;

namespace {

const QString kFolder = QStringLiteral("/tmp/hemlun-bench");

sheet::ReaderOptions reader() {
    sheet::ReaderOptions options;
    options.program = QStringLiteral(HEMLUN_SHEET_PROGRAM);
    options.timeoutMs = 600'000;
    return options;
}

QList<WorkbookWriter::Column> columnsOf(const exchange::SheetLayout& sheet) {
    QList<WorkbookWriter::Column> columns;
    for (int c = 0; c < sheet.columns.size(); ++c)
        columns.append({sheet.columns.at(c), sheet.numberColumns.contains(c) ? WorkbookWriter::Kind::Number
                                             : c == sheet.dateColumn         ? WorkbookWriter::Kind::Date
                                                                             : WorkbookWriter::Kind::Text});
    return columns;
}

// The workbooks are made once and kept beside the generated database.
QString goodsWorkbook() {
    const QString path = QDir(kFolder).filePath(QStringLiteral("import-goods.xlsx"));
    if (QFile::exists(path))
        return path;
    WorkbookWriter writer(path);
    writer.open();
    const int sheet = writer.addSheet(QStringLiteral("Sheet1"),
                                      columnsOf(exchange::importLayout(ImportKind::Goods).sheets.first()));
    for (int i = 0; i < 10'000; ++i)
        writer.writeRow(sheet, {QStringLiteral("*文具*商品%1").arg(i), QStringLiteral("A%1").arg(i % 50),
                                QStringLiteral("个"), 113.0 + i % 7, 100.0 + i % 7, 0.13});
    writer.commit();
    return path;
}

QString invoiceWorkbook() {
    const QString path = QDir(kFolder).filePath(QStringLiteral("import-invoices.xlsx"));
    if (QFile::exists(path))
        return path;
    const exchange::ImportLayout& layout = exchange::importLayout(ImportKind::Invoices);
    WorkbookWriter writer(path);
    writer.open();
    const int headers = writer.addSheet(layout.sheets[0].sheetName, columnsOf(layout.sheets[0]));
    const int lines = writer.addSheet(layout.sheets[1].sheetName, columnsOf(layout.sheets[1]));
    for (int i = 0; i < 10'000; ++i) {
        const QString number = QStringLiteral("%1").arg(90'000'000 + i);
        writer.writeRow(headers,
                        {number, QStringLiteral("12345678901234567890"), QDate(2026, 1, 1).addDays(i % 300),
                         QStringLiteral("3200"), 1000.0, 130.0, 1130.0, QStringLiteral("1"),
                         QStringLiteral("1"), QStringLiteral("84"), QStringLiteral("张三"),
                         QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("备注")});
        for (int l = 0; l < 10; ++l)
            writer.writeRow(lines, {number, QStringLiteral("*文具*纸%1").arg(l), QStringLiteral("A4"),
                                    QStringLiteral("包"), 2.0, 50.0, 56.5, 100.0, 0.13, 13.0, 113.0});
    }
    writer.commit();
    return path;
}

double millis(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

QString freshDatabase(const QString& name) {
    const QString path = QDir(kFolder).filePath(name);
    QFile::remove(path);
    Database::open(ConnectionDescription::sqliteFile(path)); // created with our schema, then closed
    return path;
}

// The batch's rows inserted on a bare SQLite handle in one transaction.
double bareInserts(const exchange::ImportBatch& batch) {
    const QString path = freshDatabase(QStringLiteral("import-bare.mdb"));
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    QElapsedTimer t;
    t.start();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const auto insertAll = [db](const char* sql, const QVector<QStringList>& rows) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        for (const QStringList& row : rows) {
            for (int c = 0; c < row.size(); ++c) {
                const QByteArray bytes = row.at(c).toUtf8();
                sqlite3_bind_text(stmt, c + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            }
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
    };
    if (batch.kind == ImportKind::Goods) {
        QVector<QStringList> rows;
        for (const Goods& g : batch.goods)
            rows.append({g.name, g.specModel, g.unit, g.priceWithTax, g.priceNet, g.taxRate});
        insertAll("INSERT INTO 商品信息(商品名称,规格型号,单位,含税单价,不含税单价,税率) VALUES(?,?,?,?,?,?)",
                  rows);
    } else {
        QVector<QStringList> headers, lines;
        for (const InvoiceHeader& h : batch.headers)
            headers.append({h.number, h.checkCode, h.date, h.areaCode, h.totalNet, h.totalTax, h.total,
                            h.sellerId, h.buyerId, h.version, h.payee, h.reviewer, h.drawer, h.remarks[0],
                            h.remarks[1], h.remarks[2], h.remarks[3]});
        for (const InvoiceLine& l : batch.lines)
            lines.append({l.invoiceNumber, l.goodsName, l.specModel, l.unit, l.quantity, l.unitPrice,
                          l.unitPriceWithTax, l.amount, l.taxRate, l.tax, l.totalWithTax});
        insertAll("INSERT INTO "
                  "主信息(发票号,校验码,开票日期,地区代码,不含税总额,总税额,总金额,销货ID,购货ID,版本号,"
                  "X_收款人,X_复核,X_开票人,X_备注1,X_备注2,X_备注3,X_备注4) "
                  "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                  headers);
        insertAll("INSERT INTO "
                  "开出商品明细(发票号,商品名称,规格型号,单位,数量,单价,含税单价,金额,税率,税额,含税总额) "
                  "VALUES(?,?,?,?,?,?,?,?,?,?,?)",
                  lines);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double elapsed = millis(t);
    sqlite3_close(db);
    return elapsed;
}

void run(const char* name, ImportKind kind, const QString& workbook) {
    // The reader alone: every sheet of the import read through hemlun-sheet.
    QElapsedTimer t;
    t.start();
    for (const exchange::SheetLayout& sheet : exchange::importLayout(kind).sheets)
        sheet::readSheet(workbook, sheet.sheetName, reader());
    const double readOnly = millis(t);

    t.restart();
    const Result<exchange::ImportBatch> batch = exchange::readImport(kind, workbook, reader());
    const double read = millis(t);
    if (!batch) {
        std::printf("%s: %s\n", name, qPrintable(batch.error()));
        return;
    }
    const auto db =
        Database::open(ConnectionDescription::sqliteFile(freshDatabase(QStringLiteral("import-ours.mdb"))));
    t.restart();
    const auto counts = exchange::writeImport(**db, *batch);
    const double write = millis(t);
    if (!counts) {
        std::printf("%s: %s\n", name, qPrintable(counts.error()));
        return;
    }
    const double bare = bareInserts(*batch);
    bench::report(name, read + write, readOnly + bare);
    std::printf("    read and check %.0f ms (reader alone %.0f ms), write %.0f ms (bare inserts %.0f ms)\n",
                read, readOnly, write, bare);
}

// The import window: the file chosen (its preview read) and 导入数据, against the reader alone and
// the bare inserts.
void runWindow(const char* name, ImportKind kind, const QString& workbook) {
    QElapsedTimer t;
    t.start();
    for (const exchange::SheetLayout& sheet : exchange::importLayout(kind).sheets)
        sheet::readSheet(workbook, sheet.sheetName, reader());
    const double readOnly = millis(t);
    const Result<exchange::ImportBatch> batch = exchange::readImport(kind, workbook, reader());
    if (!batch)
        return;
    const double bare = bareInserts(*batch);

    const auto db =
        Database::open(ConnectionDescription::sqliteFile(freshDatabase(QStringLiteral("import-window.mdb"))));
    ScriptedDialogs dialogs;
    ImportDialog window(kind, **db, kFolder, reader());
    window.show();
    t.restart();
    dialogs.answerOpenFile(workbook);
    window.findChild<QAbstractButton*>(QStringLiteral("Command1"))->click();
    window.findChild<QAbstractButton*>(QStringLiteral("Command2"))->click();
    const double ours = millis(t);
    if (!window.imported()) {
        std::printf("%s: nothing imported\n", name);
        return;
    }
    bench::report(name, ours, readOnly + bare);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QDir().mkpath(kFolder);
    run("import 10,000 goods", ImportKind::Goods, goodsWorkbook());
    runWindow("import window, 10,000 goods", ImportKind::Goods, goodsWorkbook());
    run("import 10,000 invoices, 100,000 lines", ImportKind::Invoices, invoiceWorkbook());
    return 0;
}
