/*
 * Runs the three data-check repairs, all in the same way. Each opens the repair log for appending,
 * then hands CheckQueries a callback. The callback turns the rows about to change into
 * tab-separated log lines and appends them. Each repair returns those lines. The lines go to the
 * log before the query commits. A log write that fails is handed back to the query as its Status,
 * and the repair then returns that failure instead of lines.
 */
#include "check/repairs.h"

#include "base/numbertext.h"
#include "base/outputfile.h"
#include "base/storedreading.h"
#include "check/finding.h"
#include "store/checkqueries.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace repairs {
namespace {

// Appends the lines to the log before the change is committed: a change whose old values could not
// be written down is not made.
Status writeLog(QFile& log, const QString& dataFolder, const QStringList& lines) {
    // No rows to change writes nothing, not even a time stamp.
    if (lines.isEmpty())
        return Status::success();
    // The message names the log by its native path and adds the QFile error text.
    const auto failed = [&] {
        return Status::failure(QStringLiteral("无法写入修复记录“%1”：%2")
                                   .arg(QDir::toNativeSeparators(logPath(dataFolder)), log.errorString()));
    };
    // One time stamp for the whole batch, so every line of one repair carries the same time.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += (now + QLatin1Char('\t') + line + QLatin1Char('\n')).toUtf8();
    // A short write and a failed flush both count as failure. The flush hands the bytes to the
    // system before the change is committed.
    if (log.write(bytes) != bytes.size() || !log.flush())
        return failed();
    return Status::success();
}

// An empty old value is shown as （空） so the line still reads. For example, change("总税额", "",
// "12.30") gives "总税额 （空） → 12.30".
QString change(const QString& name, const QString& before, const QString& after) {
    return QStringLiteral("%1 %2 → %3")
        .arg(name, before.isEmpty() ? QStringLiteral("（空）") : before, after);
}

// Indexes 0, 1 and 2 of stored and lineCents are the pretax total, the total tax and the grand
// total, in that order. The new values are the line sums in cents, rendered by centsText.
QStringList totalsLines(const QVector<TotalsMismatch>& changed) {
    QStringList lines;
    for (const TotalsMismatch& m : changed) {
        const QStringList changes = {
            change(QStringLiteral("不含税总额"), m.stored[0], hemlun::centsText(m.lineCents[0])),
            change(QStringLiteral("总税额"), m.stored[1], hemlun::centsText(m.lineCents[1])),
            change(QStringLiteral("总金额"), m.stored[2], hemlun::centsText(m.lineCents[2]))};
        lines << datacheck::tabSeparated(
            {QStringLiteral("已重算合计"), m.number, changes.join(QStringLiteral("；"))});
    }
    return lines;
}

// Each deleted line row is logged with all ten of its values, so its content survives in the log
// after the delete.
QStringList orphanLines(const OrphanRows& rows) {
    QStringList lines;
    for (const InvoiceLine& l : rows.lines) {
        const QStringList values = {
            QStringLiteral("商品名称=") + l.goodsName, QStringLiteral("规格型号=") + l.specModel,
            QStringLiteral("单位=") + l.unit,          QStringLiteral("数量=") + l.quantity,
            QStringLiteral("单价=") + l.unitPrice,     QStringLiteral("含税单价=") + l.unitPriceWithTax,
            QStringLiteral("金额=") + l.amount,        QStringLiteral("税率=") + l.taxRate,
            QStringLiteral("税额=") + l.tax,           QStringLiteral("含税总额=") + l.totalWithTax};
        lines << datacheck::tabSeparated(
            {QStringLiteral("已删除明细"), l.invoiceNumber, values.join(QStringLiteral("；"))});
    }
    // Each deleted cipher row gives one log line holding its four lines as 密码区1 to 密码区4.
    for (const auto& [number, cipher] : rows.ciphers) {
        QStringList values;
        for (int i = 0; i < 4; ++i)
            values << QStringLiteral("密码区%1=%2").arg(i + 1).arg(cipher.lines[i]);
        lines << datacheck::tabSeparated(
            {QStringLiteral("已删除密码区"), number, values.join(QStringLiteral("；"))});
    }
    return lines;
}

// Opens the log before the transaction begins, by the rules of any output: a pipe in its place
// must not hold the write transaction and the data folder, a link must not lead out of the folder.
Result<std::unique_ptr<QFile>> openLog(const QString& dataFolder) {
    Result<std::unique_ptr<QFile>> log = outputfile::openForAppend(logPath(dataFolder));
    // The message from outputfile is kept after a prefix that says it was the repair log.
    if (!log)
        return Status::failure(QStringLiteral("无法写入修复记录：") + log.error());
    return log;
}

} // namespace

QString logPath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("数据检查.log"));
}

// The log is opened before the query, so a log that cannot be opened stops the repair before any
// transaction begins.
Result<QStringList> recomputeTotals(const Database& db, const QString& dataFolder) {
    Result<std::unique_ptr<QFile>> log = openLog(dataFolder);
    if (!log)
        return log.status();
    QStringList lines;
    const Result<QVector<TotalsMismatch>> changed =
        CheckQueries(db).recomputeTotals([&](const QVector<TotalsMismatch>& rows) {
            // The lines are kept outside the callback so they can be returned once the query has
            // succeeded.
            lines = totalsLines(rows);
            // The double dereference goes through the Result and then the unique_ptr to the QFile.
            return writeLog(**log, dataFolder, lines);
        });
    // On failure the lines built in the callback are dropped; only the Status is returned.
    if (!changed)
        return changed.status();
    return lines;
}

Result<QStringList> normaliseDates(const Database& db, const QString& dataFolder) {
    Result<std::unique_ptr<QFile>> log = openLog(dataFolder);
    if (!log)
        return log.status();
    QStringList lines;
    const Result<QVector<StoredValue>> changed =
        CheckQueries(db).normaliseDates([&](const QVector<StoredValue>& rows) {
            // The old value is the stored one as text; the new one is the date as read, which is
            // what gets stored.
            for (const StoredValue& v : rows)
                lines << datacheck::tabSeparated({QStringLiteral("已规范日期"), v.number,
                                                  change(QStringLiteral("开票日期"), v.value.toString(), v.read)});
            return writeLog(**log, dataFolder, lines);
        });
    if (!changed)
        return changed.status();
    return lines;
}

Result<QStringList> deleteOrphans(const Database& db, const QString& dataFolder) {
    Result<std::unique_ptr<QFile>> log = openLog(dataFolder);
    if (!log)
        return log.status();
    QStringList lines;
    // Same pattern as recomputeTotals, with lines and cipher rows logged together in one write.
    const Result<OrphanRows> deleted = CheckQueries(db).deleteOrphans([&](const OrphanRows& rows) {
        lines = orphanLines(rows);
        return writeLog(**log, dataFolder, lines);
    });
    if (!deleted)
        return deleted.status();
    return lines;
}

} // namespace repairs
