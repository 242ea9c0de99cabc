/*
 * Writes an .xlsx workbook by streaming each sheet's XML into a zip archive held in a SaveFile, so
 * the target is replaced only when commit() succeeds. The caller calls open(), adds sheets with
 * addSheet(), then writes rows with writeRow() sheet after sheet; a row for a later sheet finishes
 * every earlier one. commit() finishes the rest before writing the workbook, relationship, style
 * and content-type parts, which list every sheet. Rows gather in Private::buffer and are deflated
 * into the open part about every megabyte. The first failure is kept, stops further writing, and
 * is what commit() reports.
 */
#include "exchange/workbookwriter.h"

#include "base/savefile.h"

#include "exchange/sheetxml.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <memory>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <zlib.h>

namespace {

// Rows are packed in writes of about this size.
constexpr int kPackEvery = 1 << 20;

// The parts every workbook holds besides its sheets.
const char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char kMainNamespace[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRelationNamespace[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Cell formats, by their place in the styles part: the default, the headings in bold, dates as
// yyyy-mm-dd, money with two decimals.
const char kHeadingStyle[] = "1";
const char kDateStyle[] = "2";
const char kMoneyStyle[] = "3";
// The style constants above index cellXfs here: 1 uses the bold font, 2 the custom format 164 and
// 3 format 165. 164 and 165 are the first ids past the built-in number formats.
const char kStyles[] =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"0.00\"/></numFmts>"
    "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
    "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
    "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
    "applyNumberFormat=\"1\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";
// The package's root relationship, which points a reader to xl/workbook.xml.
const char kPackageRelations[] =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";

QByteArray sheetPart(int index) {
    // Index 0 gives "xl/worksheets/sheet1.xml"; workbookRelations and contentTypes build the same
    // names, and all three must agree.
    return "xl/worksheets/sheet" + QByteArray::number(index + 1) + ".xml";
}

// Excel's sheet-name rules: 1 to 31 characters, none of []:*?/\, and no apostrophe at either end;
// "Q1'" is refused.
bool isValidSheetName(const QString& name) {
    static const QString refused = QStringLiteral("[]:*?/\\");
    if (name.isEmpty() || name.size() > 31 || name.startsWith(QLatin1Char('\'')) ||
        name.endsWith(QLatin1Char('\'')))
        return false;
    for (const QChar c : name)
        if (refused.contains(c))
            return false;
    return true;
}

} // namespace

struct WorkbookWriter::Private {
    QString target;
    std::unique_ptr<SaveFile> file;
    std::unique_ptr<QuaZip> zip;
    std::unique_ptr<QuaZipFile> part; // the part being written, if any
    struct Sheet {
        QString name;
        QList<Column> columns;
        QByteArrayList letters; // of each column
        qint64 nextRow = 2;     // row 1 holds the headings
        // Set when the sheet's part is opened, as finished is when it is closed. A sheet is
        // started at most once, so rows cannot come back to it.
        bool started = false;
        bool finished = false;
    };
    QVector<Sheet> sheets;
    qint64 rowsPerSheet = kMaxRows;
    // -1 when none is open, before the first row and after each finishSheet.
    int writing = -1; // the sheet whose part is open
    QByteArray buffer;
    QString error; // the first failure, reported by commit()

    // Only a new file or a regular one is replaced: never a folder, a device, or a link that could
    // lead to a file of the program's own.
    Status checkTarget() const {
        // Run by open() and again by commit() just before the file is put in place, since the path
        // may change in between.
        const QFileInfo info(target);
        if (info.isSymLink() || (info.exists() && !info.isFile()))
            return Status::failure(
                QStringLiteral("“%1”不是普通文件，未写入。").arg(QDir::toNativeSeparators(target)));
        return Status::success();
    }

    // Only the first reason is kept; once one is set, writeRow writes nothing and commit() returns
    // it.
    void fail(const QString& reason) {
        if (error.isEmpty())
            error = reason;
    }
    bool failed() const { return !error.isEmpty(); }

    QString zipError() const {
        // The system's reason in the operator's words: a full disk is said as such, never "未知错误".
        const int error = file->systemError();
        // Takes the file's own error string when the system reported an error code, otherwise the
        // device's.
        return QStringLiteral("无法写入工作簿“%1”：%2")
            .arg(QDir::toNativeSeparators(target),
                 savefile::reason(error, error ? file->errorString() : file->device().errorString()));
    }

    // Packing: the fastest level, since sheet rows repeat so much that it already packs them well.
    void beginPart(const QByteArray& name) {
        part = std::make_unique<QuaZipFile>(zip.get());
        const QuaZipNewInfo info(QString::fromLatin1(name)); // dated now
        // A part that fails to open stays set; pack() writes nothing once a failure is recorded.
        if (!part->open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_BEST_SPEED))
            fail(zipError());
        buffer.clear();
    }
    void pack() {
        // A short write counts as a failure; the buffer is cleared either way, so it does not grow
        // after one.
        if (part && !buffer.isEmpty() && !failed() && part->write(buffer) != buffer.size())
            fail(zipError());
        buffer.clear();
    }
    void endPart() {
        pack();
        if (part) {
            part->close();
            if (part->getZipError() != ZIP_OK)
                fail(zipError());
            part.reset();
        }
    }
    // beginPart clears the buffer, so this is used only once no sheet part is open, as in commit()
    // after every sheet is finished.
    void writePart(const QByteArray& name, const QByteArray& content) {
        beginPart(name);
        buffer = content;
        endPart();
    }

    void startSheet(int index) {
        Sheet& s = sheets[index];
        beginPart(sheetPart(index));
        s.started = true;
        writing = index;
        buffer += kXmlHead;
        // The pane freezes row 1 so headings stay in view, and only the first sheet is marked as
        // the selected tab.
        buffer += QByteArray("<worksheet xmlns=\"") + kMainNamespace + "\" xmlns:r=\"" + kRelationNamespace +
                  "\"><sheetViews><sheetView" + (index == 0 ? " tabSelected=\"1\"" : "") +
                  " workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                  "state=\"frozen\"/><selection pane=\"bottomLeft\"/></sheetView></sheetViews>"
                  "<sheetFormatPr defaultRowHeight=\"15\"/><cols>";
        for (int c = 0; c < s.columns.size(); ++c) {
            const QByteArray n = QByteArray::number(c + 1);
            // A width of 10 characters is stated as 10.7109375; 'g' with 12 digits writes it in
            // full.
            buffer += "<col min=\"" + n + "\" max=\"" + n + "\" width=\"" +
                      QByteArray::number(sheetxml::fileWidth(s.columns[c].width), 'g', 12) +
                      "\" customWidth=\"1\"/>";
        }
        buffer += "</cols><sheetData><row r=\"1\">";
        for (const Column& column : s.columns) {
            buffer += "<c s=\"";
            buffer += kHeadingStyle;
            buffer += "\" t=\"inlineStr\"><is><t>";
            // Headings are cut to kMaxCellText UTF-16 units and written in the bold style as
            // inline strings.
            sheetxml::appendText(buffer, QStringView(column.heading).left(kMaxCellText));
            buffer += "</t></is></c>";
        }
        buffer += "</row>";
    }
    void finishSheet(int index) {
        Sheet& s = sheets[index];
        if (s.finished)
            return;
        // A sheet that never got a row is started here, so every sheet listed in the workbook has
        // a part with its headings.
        if (!s.started)
            startSheet(index);
        buffer += "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                  "header=\"0.3\" footer=\"0.3\"/></worksheet>";
        endPart();
        s.finished = true;
        writing = -1;
    }

    // A cell; `at` says where when the cell before it was left empty (a reader counts on from there).
    void writeCell(const Sheet& s, int column, qint64 row, bool placed, const Cell& cell) {
        // A column past the column list gets a default Kind, and its letters are worked out
        // instead of taken from letters.
        const Kind kind = s.columns.value(column).kind;
        const auto open = [&](const char* style, const char* type) {
            buffer += "<c";
            // Worked: column 2 of row 5, after a skipped cell, gets r="C5"; a cell right after the
            // last one written carries no reference.
            if (!placed) {
                buffer += " r=\"";
                buffer += column < s.letters.size() ? s.letters.at(column) : sheetxml::columnLetters(column);
                sheetxml::appendInteger(buffer, row);
                buffer += '"';
            }
            if (style) {
                buffer += " s=\"";
                buffer += style;
                buffer += '"';
            }
            if (type) {
                buffer += " t=\"";
                buffer += type;
                buffer += '"';
            }
            buffer += '>';
        };
        const auto text = [&](QStringView value) {
            open(nullptr, "inlineStr");
            // The preserve form is needed only for leading or trailing white space; other text
            // takes the shorter tag.
            buffer += value.size() > 0 && (value.front().isSpace() || value.back().isSpace())
                          ? "<is><t xml:space=\"preserve\">"
                          : "<is><t>";
            sheetxml::appendText(buffer, value.left(kMaxCellText));
            buffer += "</t></is></c>";
        };
        const auto utf8Text = [&](QByteArrayView value) {
            open(nullptr, "inlineStr");
            buffer += sheetxml::hasSpaceAtAnEnd(value) ? "<is><t xml:space=\"preserve\">" : "<is><t>";
            sheetxml::appendText(buffer, value);
            buffer += "</t></is></c>";
        };
        // Only numbers in a Money column get the two-decimal style; text and dates ignore Kind.
        const char* numberStyle = kind == Kind::Money ? kMoneyStyle : nullptr;
        if (const auto* bytes = std::get_if<Utf8>(&cell)) {
            utf8Text(bytes->bytes);
        } else if (const auto* decimalBytes = std::get_if<Utf8Decimal>(&cell)) {
            open(numberStyle, nullptr);
            buffer += "<v>";
            // The bytes are copied as they stand, with no escaping.
            buffer += decimalBytes->bytes;
            buffer += "</v></c>";
        } else if (const auto* value = std::get_if<QString>(&cell)) {
            text(*value);
        } else if (const auto* number = std::get_if<double>(&cell)) {
            open(numberStyle, nullptr);
            buffer += "<v>";
            sheetxml::appendNumber(buffer, *number);
            buffer += "</v></c>";
        } else if (const auto* decimal = std::get_if<Decimal>(&cell)) {
            open(numberStyle, nullptr);
            buffer += "<v>";
            sheetxml::appendDecimal(buffer, decimal->text);
            buffer += "</v></c>";
        } else if (const auto* day = std::get_if<QDate>(&cell)) {
            const int serial = sheetxml::serialOf(*day);
            if (serial == 0) {
                text(day->toString(Qt::ISODate)); // no date cell holds it: its text is kept
                return;
            }
            open(kDateStyle, nullptr);
            buffer += "<v>";
            sheetxml::appendInteger(buffer, serial);
            buffer += "</v></c>";
        }
    }

    // Non-finite doubles count as empty, matching appendNumber, which writes nothing for them; a
    // QDate is never empty here.
    static bool isEmpty(const Cell& cell) {
        if (std::holds_alternative<std::monostate>(cell))
            return true;
        if (const auto* text = std::get_if<QString>(&cell))
            return text->isEmpty();
        if (const auto* number = std::get_if<double>(&cell))
            return !std::isfinite(*number);
        if (const auto* decimal = std::get_if<Decimal>(&cell))
            return decimal->text.isEmpty();
        if (const auto* bytes = std::get_if<Utf8>(&cell))
            return bytes->bytes.isEmpty();
        if (const auto* bytes = std::get_if<Utf8Decimal>(&cell))
            return bytes->bytes.isEmpty();
        return false;
    }

    QByteArray workbookPart() const {
        QByteArray xml = kXmlHead;
        xml += QByteArray("<workbook xmlns=\"") + kMainNamespace + "\" xmlns:r=\"" + kRelationNamespace +
               "\"><bookViews><workbookView/></bookViews><sheets>";
        for (int i = 0; i < sheets.size(); ++i) {
            const QByteArray n = QByteArray::number(i + 1);
            xml += "<sheet name=\"";
            QByteArray name;
            sheetxml::appendText(name, sheets[i].name);
            // The escaped name sits inside an attribute, so its double quotes are escaped as well.
            xml += name.replace('"', "&quot;");
            // Sheet i gets sheetId and rId i + 1, the same ids workbookRelations gives its
            // worksheet relationships.
            xml += "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        }
        xml += "</sheets></workbook>";
        return xml;
    }
    QByteArray workbookRelations() const {
        QByteArray xml = kXmlHead;
        xml += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
        for (int i = 0; i < sheets.size(); ++i)
            xml +=
                "<Relationship Id=\"rId" + QByteArray::number(i + 1) +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet" +
                QByteArray::number(i + 1) + ".xml\"/>";
        // The styles part takes the id after the last sheet: with 3 sheets, rId4.
        xml += "<Relationship Id=\"rId" + QByteArray::number(sheets.size() + 1) +
               "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
               "Target=\"styles.xml\"/></Relationships>";
        return xml;
    }
    QByteArray contentTypes() const {
        QByteArray xml = kXmlHead;
        xml += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Default Extension=\"rels\" "
               "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
               "<Override PartName=\"/xl/workbook.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
               "<Override PartName=\"/xl/styles.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
        // One override per sheet part; the workbook and styles parts are named above, and rels and
        // other xml parts fall to the defaults.
        for (int i = 0; i < sheets.size(); ++i)
            xml +=
                "<Override PartName=\"/" + sheetPart(i) +
                "\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        xml += "</Types>";
        return xml;
    }
};

WorkbookWriter::WorkbookWriter(QString targetPath) : d(std::make_unique<Private>()) {
    // Nothing is opened here; open() must succeed before sheets or rows are taken.
    d->target = std::move(targetPath);
}

// A workbook never committed is dropped with its temporary file; the target stays as it was.
WorkbookWriter::~WorkbookWriter() {
    // Torn down in reverse of how they were built: the open part, then the archive, then the
    // SaveFile under them.
    d->part.reset();
    if (d->zip && d->zip->isOpen())
        d->zip->close();
    d->zip.reset();
    d->file.reset();
}

Status WorkbookWriter::open() {
    if (Status s = d->checkTarget(); !s)
        return s;
    d->file = std::make_unique<SaveFile>(d->target);
    if (!d->file->open())
        return Status::failure(ErrorKind::Io, QStringLiteral("无法建立工作簿“%1”：%2")
                                                  .arg(QDir::toNativeSeparators(d->target),
                                                       savefile::reason(d->file->systemError(), d->file->errorString())));
    // The archive writes into the SaveFile's device, not to the target path.
    d->zip = std::make_unique<QuaZip>(&d->file->device());
    d->zip->setAutoClose(false);   // the file is put in place by commit(), or dropped
    d->zip->setZip64Enabled(true); // a sheet of a million rows may pass 4 GB unpacked
    d->zip->setUtf8Enabled(true);
    // On failure zip is reset, so a later addSheet or commit() reports the workbook as not built.
    if (!d->zip->open(QuaZip::mdCreate)) {
        d->zip.reset();
        return Status::failure(ErrorKind::Io, d->zipError());
    }
    d->buffer.reserve(kPackEvery + (1 << 16));
    return Status::success();
}

int WorkbookWriter::addSheet(const QString& name, const QList<Column>& columns) {
    if (!d->zip) {
        d->fail(QStringLiteral("工作簿未建立"));
        return -1;
    }
    bool taken = false;
    // Names are compared without regard to case, so "Data" and "data" cannot both be added.
    for (const Private::Sheet& s : d->sheets)
        taken = taken || s.name.compare(name, Qt::CaseInsensitive) == 0;
    if (taken || !isValidSheetName(name)) {
        // A refused name fails the whole workbook, not only this call.
        d->fail(QStringLiteral("无法添加工作表“%1”").arg(name));
        return -1;
    }
    Private::Sheet sheet{name, columns, {}};
    // Letters are worked out once here, not per cell written.
    for (int c = 0; c < columns.size(); ++c)
        sheet.letters << sheetxml::columnLetters(c);
    d->sheets.append(sheet);
    return int(d->sheets.size() - 1);
}

void WorkbookWriter::setRowsPerSheet(qint64 rows) {
    // Clamped to 2 through kMaxRows, so at least one data row fits below the headings:
    // setRowsPerSheet(1) gives 2.
    d->rowsPerSheet = qBound<qint64>(2, rows, kMaxRows);
}

bool WorkbookWriter::isFull(int sheet) const {
    // With 2 rows per sheet, one written data row makes nextRow 3 and the sheet is full; an
    // unknown sheet is never full.
    return sheet >= 0 && sheet < d->sheets.size() && d->sheets[sheet].nextRow > d->rowsPerSheet;
}

void WorkbookWriter::writeRow(int sheet, const QVector<Cell>& cells) {
    if (sheet < 0 || sheet >= d->sheets.size() || d->failed())
        return;
    // Worked with sheets 0, 1 and 2: rows to 0 then to 2 finish sheet 0 and sheet 1, which gets
    // only its headings, and start sheet 2. A row then sent to 0 or 1 fails.
    if (d->writing != sheet) {
        // Rows go to the sheet being written or a later one: an earlier one is finished, or would
        // be written while another is open.
        if (d->sheets[sheet].started || sheet < d->writing) {
            d->fail(QStringLiteral("工作表“%1”已写完").arg(d->sheets[sheet].name));
            return;
        }
        // Sheets go one after another: those before this one are finished now.
        for (int s = 0; s < sheet; ++s)
            d->finishSheet(s);
        d->startSheet(sheet);
    }
    Private::Sheet& s = d->sheets[sheet];
    // A row past the limit fails the workbook instead of being dropped; isFull() tells beforehand
    // when this would happen.
    if (s.nextRow > d->rowsPerSheet) {
        d->fail(QStringLiteral("工作表“%1”的行数超过了Excel的上限（%2行），未写入。")
                    .arg(s.name)
                    .arg(d->rowsPerSheet));
        return;
    }
    d->buffer += "<row r=\"";
    sheetxml::appendInteger(d->buffer, s.nextRow);
    d->buffer += "\">";
    // Worked: cells [a, empty, c] in row 5 write a with no reference, skip the empty one and write
    // c with r="C5".
    bool placed = true; // the next cell stands right after the last one written
    for (int c = 0; c < cells.size(); ++c) {
        if (Private::isEmpty(cells[c])) {
            placed = false;
            continue;
        }
        d->writeCell(s, c, s.nextRow, placed, cells[c]);
        placed = true;
    }
    d->buffer += "</row>";
    ++s.nextRow;
    // Checked after whole rows only, so each write into the part ends on a row boundary.
    if (d->buffer.size() >= kPackEvery)
        d->pack();
}

Status WorkbookWriter::commit() {
    // Without zip, open() was never called or failed, and the failure is recorded unless an
    // earlier one is.
    if (!d->zip && d->error.isEmpty())
        d->fail(QStringLiteral("工作簿未建立"));
    if (!d->failed()) {
        for (int s = 0; s < d->sheets.size(); ++s)
            d->finishSheet(s);
        // These parts follow the sheets because each lists every sheet added.
        d->writePart("xl/workbook.xml", d->workbookPart());
        d->writePart("xl/_rels/workbook.xml.rels", d->workbookRelations());
        d->writePart("xl/styles.xml", kXmlHead + QByteArray(kStyles));
        d->writePart("_rels/.rels", kXmlHead + QByteArray(kPackageRelations));
        d->writePart("[Content_Types].xml", d->contentTypes());
    }
    // On failure the zip is left open; the destructor closes it and drops the temporary file,
    // leaving the target untouched.
    if (d->failed())
        return Status::failure(d->error);
    d->zip->close();
    if (d->zip->getZipError() != ZIP_OK)
        return Status::failure(ErrorKind::Io, d->zipError());
    d->zip.reset();
    // The target is checked again just before it is replaced.
    if (Status s = d->checkTarget(); !s)
        return s;
    // The finished workbook replaces the target in one step; a failure leaves the target as it was.
    if (!d->file->commit())
        return Status::failure(ErrorKind::Io, d->zipError());
    return Status::success();
}
