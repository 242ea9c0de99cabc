/*
 * Builds an .xlsx archive by hand. Each Sheet's rows are wrapped into their own worksheet part,
 * while the workbook part and its relationships part grow in step, so sheet i becomes sheetId i+1,
 * rId i+1 and worksheets/sheet(i+1).xml. A styles part and its relationship are added only when
 * styles is non-empty. write returns false when the archive cannot be created or any part fails.
 */
#pragma once

// A workbook written part by part, so that a test can hand the reader exactly the sheet XML a
// generator or a damaged file would hold. Inline strings only; styles when given.

#include <quazip.h>
#include <quazipfile.h>

#include <QByteArray>
#include <QString>
#include <QVector>

namespace rawworkbook {

struct Sheet {
    QString name;
    // Inserted verbatim without escaping, so a test may pass any XML, well-formed or not.
    QByteArray rows; // the content of <sheetData>
};

// <c r="A1" t="inlineStr"><is><t>text</t></is></c>
inline QByteArray text(const char* reference, const QString& value) {
    // Only the value is escaped, so "a<b" becomes "a&lt;b"; the reference goes in as given.
    return QByteArray("<c r=\"") + reference + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
           value.toHtmlEscaped().toUtf8() + "</t></is></c>";
}

inline bool write(const QString& path, const QVector<Sheet>& sheets, const QByteArray& styles = {}) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    const auto add = [&zip](const QString& name, const QByteArray& bytes) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return false;
        // A short write counts as a failure, as does any zip error reported after closing.
        const bool written = file.write(bytes) == bytes.size();
        file.close();
        return written && file.getZipError() == 0;
    };
    QByteArray book = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
                      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    bool ok = true;
    for (int i = 0; i < sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        book += "<sheet name=\"" + sheets.at(i).name.toHtmlEscaped().toUtf8() + "\" sheetId=\"" + n +
                "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet" + n + ".xml\"/>";
        // Once ok is false, the && skips the remaining parts, but the loop still finishes building
        // book and rels.
        ok = ok && add(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                           sheets.at(i).rows + "</sheetData></worksheet>");
    }
    book += "</sheets></workbook>";
    if (!styles.isEmpty()) {
        // The id rIdS cannot collide with the numbered sheet ids rId1, rId2 and so on.
        rels += "<Relationship Id=\"rIdS\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                "Target=\"styles.xml\"/>";
        ok = ok && add(QStringLiteral("xl/styles.xml"),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                           styles + "</styleSheet>");
    }
    rels += "</Relationships>";
    // These two parts are written last because they are complete only once every sheet and the
    // styles have been added.
    ok = ok && add(QStringLiteral("xl/workbook.xml"), book) &&
         add(QStringLiteral("xl/_rels/workbook.xml.rels"), rels);
    zip.close();
    return ok && zip.getZipError() == 0;
}

} // namespace rawworkbook
