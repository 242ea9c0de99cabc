#pragma once

// Reads back a sheet of an .xlsx workbook for tests: the cells of each row with their kind (text,
// number or date), straight from the workbook's XML. The parts are taken out with the unzip tool:
// QuaZip brings its own copy of minizip's functions, which replace those libxlsxwriter calls when
// both are loaded in one process.

#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>

namespace xlsxsheet {

struct Cell {
    enum class Kind { Empty, Text, Number, Date };
    Kind kind = Kind::Empty;
    QString value; // the text, or the number as the XML holds it (a date: its serial day number)

    bool operator==(const Cell& o) const { return kind == o.kind && value == o.value; }
};
using Rows = QVector<QVector<Cell>>;

// One part of the workbook; empty when it is missing.
inline QByteArray entry(const QString& zip, const QString& name) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, name});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return QByteArray();
    return unzip.readAllStandardOutput();
}

// The sheet names in workbook order.
inline QStringList sheetNames(const QString& zip) {
    QStringList names;
    QXmlStreamReader xml(entry(zip, QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("sheet"))
            names << xml.attributes().value(QLatin1String("name")).toString();
    }
    return names;
}

// The style indexes whose number format shows a date.
inline QSet<int> dateStyles(const QString& zip) {
    QHash<int, QString> formats;
    QSet<int> dates;
    QXmlStreamReader xml(entry(zip, QStringLiteral("xl/styles.xml")));
    bool inCellXfs = false;
    int xfIndex = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("numFmt"))
            formats.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                           xml.attributes().value(QLatin1String("formatCode")).toString());
        else if (xml.isStartElement() && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        else if (inCellXfs && xml.isStartElement() && xml.name() == QLatin1String("xf")) {
            const int fmt = xml.attributes().value(QLatin1String("numFmtId")).toInt();
            if (formats.value(fmt).contains(QLatin1String("yy")) || (fmt >= 14 && fmt <= 17))
                dates.insert(xfIndex);
            ++xfIndex;
        }
    }
    return dates;
}

inline QStringList sharedStrings(const QString& zip) {
    QStringList strings;
    QXmlStreamReader xml(entry(zip, QStringLiteral("xl/sharedStrings.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            QString text;
            while (!(xml.isEndElement() && xml.name() == QLatin1String("si")) && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("t"))
                    text += xml.readElementText();
            }
            strings << text;
        }
    }
    return strings;
}

inline int columnIndex(QStringView ref) {
    int col = 0;
    for (const QChar c : ref) {
        if (!c.isLetter())
            break;
        col = col * 26 + (c.unicode() - 'A' + 1);
    }
    return col - 1;
}

// The rows of the named sheet, the heading row first; empty when the sheet or file is missing.
inline Rows read(const QString& path, const QString& sheet) {
    const QString& zip = path;
    const int index = sheetNames(zip).indexOf(sheet);
    if (index < 0)
        return {};
    const QSet<int> dates = dateStyles(zip);
    const QStringList shared = sharedStrings(zip);
    QXmlStreamReader xml(entry(zip, QStringLiteral("xl/worksheets/sheet%1.xml").arg(index + 1)));
    Rows rows;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("row")) {
            const int r = xml.attributes().value(QLatin1String("r")).toInt() - 1;
            while (rows.size() <= r)
                rows.append(QVector<Cell>());
        } else if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            const auto attrs = xml.attributes();
            const int col = columnIndex(attrs.value(QLatin1String("r")));
            const QString type = attrs.value(QLatin1String("t")).toString();
            const int style = attrs.value(QLatin1String("s")).toInt();
            Cell cell;
            while (!(xml.isEndElement() && xml.name() == QLatin1String("c")) && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() &&
                    (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t")))
                    cell.value += xml.readElementText();
            }
            if (type == QLatin1String("s")) {
                cell.kind = Cell::Kind::Text;
                cell.value = shared.value(cell.value.toInt());
            } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")) {
                cell.kind = Cell::Kind::Text;
            } else {
                cell.kind = dates.contains(style) ? Cell::Kind::Date : Cell::Kind::Number;
            }
            QVector<Cell>& row = rows.last();
            while (row.size() <= col)
                row.append(Cell());
            row[col] = cell;
        }
    }
    return rows;
}

inline Cell text(const QString& value) {
    return {Cell::Kind::Text, value};
}
inline Cell number(const QString& value) {
    return {Cell::Kind::Number, value};
}
inline Cell date(const QString& serial) {
    return {Cell::Kind::Date, serial};
}

} // namespace xlsxsheet
