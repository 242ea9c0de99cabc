#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Every table of the invoice database described once: its columns in their stored order, with what
// each holds, and its indexes. A table that holds a record takes its columns from the record's
// fields (recordfields.h), so each column is named once with the member it fills. The engines' DDL,
// the row readers' and writers' column lists and the check that a file has every column all come
// from here.
namespace tables {

// How a column is stored; each engine picks its own type for it.
enum class Type {
    Key,    // the integer row key, never reused after a delete
    Text,   // text, dates included (yyyy-MM-dd)
    Number, // a floating-point number
    // An integer the store raises with every change of the row, so that a writer can tell whether
    // the row is still the one it read. The database's own: never shown, imported or exported.
    RowVersion,
};

// What a column means to a reader beyond its type.
enum class Role { Plain, Date, Money, Quantity };

struct Column {
    QString name;
    Type type = Type::Text;
    Role role = Role::Plain;
    bool primaryKey = false;   // a text key: one row per value, never empty
    QString defaultValue = {}; // when set, the column is NOT NULL with this default
    int sinceVersion = 1;      // the schema version that added the column

    // The row key and the row version: kept by the database for itself, not the operator's data.
    bool isBookkeeping() const { return type == Type::Key || type == Type::RowVersion; }
};

struct Index {
    QString name;
    QString column; // a column, or several separated by commas
    bool unique = false;
    bool ignoresCase = false; // serves comparisons without regard to letter case
    // Holds only the rows whose `column` is not written yyyy-MM-dd: the few dates a range has to
    // read one by one, found without a pass over the table.
    bool onlyUntidyDates = false;
};

struct Table {
    QString name;
    QVector<Column> columns;
    QVector<Index> indexes = {};
    int sinceVersion = 1; // the schema version that added the table

    bool hasKey() const { return !columns.isEmpty() && columns.first().type == Type::Key; }
    // The column names in stored order; withKey false leaves out the row key and the row version,
    // keeping the columns of the operator's data.
    QStringList names(bool withKey = true) const;
    // The names joined by commas, as a SELECT or an INSERT lists them.
    QString list(bool withKey = true) const;
};

const Table& invoiceHeaders();  // 主信息, ending with its row version (kRowVersion)
const Table& cipherAreas();     // 密码区
const Table& invoiceLines();    // 开出商品明细
const Table& buyers();          // 购货单位
const Table& sellers();         // 销货单位
const Table& goods();           // 商品信息
const Table& users();           // 用户表
const Table& printOptions();    // 打印选项
const Table& templateFolders(); // 模板路径
const Table& calibrations();    // 打印机校准
const Table& stockRolls();      // 发票领用存
const Table& voidMarks();       // 作废发票
const Table& redLetterLinks();  // 红字发票
const Table& operationLog();    // 操作日志

// The row version of 主信息: raised by every change of an invoice, its header or its lines.
inline const QString kRowVersion = QStringLiteral("hemlun_row_version");

// Every table, in the order a new database creates them.
const QVector<const Table*>& all();

// INSERT INTO table(every column but the key and the row version) VALUES(?,…); a new row's version is
// 0. withKey: every column, for a row put back under its own key and version.
QString insertStatement(const Table& table, bool withKey = false);
// UPDATE table SET each column but the key, the row version, `where` and the `kept` ones =? … WHERE
// `where`=?: the values go in stored order, then the value of `where`. A row version is raised by one.
QString updateStatement(const Table& table, const QString& where, const QStringList& kept = {});

} // namespace tables
