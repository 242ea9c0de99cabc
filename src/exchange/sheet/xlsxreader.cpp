#include "exchange/sheet/sheetreaders.h"

#include "base/numbertext.h"
#include "exchange/sheet/xmlscanner.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QDate>
#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <QXmlStreamReader>
#include <cmath>

namespace sheet {

namespace {

// A zip entry may claim any size; these caps hold whatever it inflates to. All the XML read from
// one workbook together stays under kMaxXmlBytes, so a bomb is refused by what its entries declare
// before anything is inflated, and by what comes out should a declaration lie.
constexpr qint64 kMaxPartBytes = 16LL << 20;     // workbook, relationships, styles
constexpr qint64 kMaxStringsBytes = 512LL << 20; // shared strings
constexpr qint64 kMaxXmlBytes = 2LL << 30;       // everything read, worksheet included

const QString kOfficeRel =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

Status tooLarge() {
    return Status::failure(QStringLiteral("工作簿过大"));
}

Status damaged(const QString& what) {
    return Status::failure(QStringLiteral("文件已损坏：%1").arg(what));
}

// Reads a zip entry and stops with an error once `limit` bytes have come out of it.
class BoundedDevice : public QIODevice {
public:
    BoundedDevice(QIODevice& inner, qint64 limit) : m_inner(inner), m_limit(limit) {
        open(QIODevice::ReadOnly);
    }
    bool exceeded() const { return m_exceeded; }
    qint64 bytesOut() const { return m_read; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (m_read >= m_limit) {
            m_exceeded = !m_inner.atEnd();
            return m_exceeded ? -1 : 0;
        }
        const qint64 n = m_inner.read(data, std::min(maxSize, m_limit - m_read));
        if (n > 0)
            m_read += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& m_inner;
    qint64 m_limit;
    qint64 m_read = 0;
    bool m_exceeded = false;
};

// The size an entry declares once inflated; -1 when there is no such entry.
qint64 declaredSize(QuaZip& zip, const QString& name) {
    QuaZipFileInfo64 info;
    if (name.isEmpty() || !zip.setCurrentFile(name, QuaZip::csInsensitive) || !zip.getCurrentFileInfo(&info))
        return -1;
    return qint64(std::min<quint64>(info.uncompressedSize, quint64(kMaxXmlBytes) + 1));
}

// One open entry of the workbook, parsed as a stream. `budget` is what the workbook may still
// inflate; the part takes what it reads from it.
class Part {
public:
    Part(QuaZip& zip, const QString& name, qint64 limit, qint64& budget)
        : m_file(&zip), m_name(name), m_budget(budget) {
        const qint64 declared = declaredSize(zip, name);
        m_found = declared >= 0;
        limit = std::min(limit, budget);
        m_tooLarge = declared > limit;
        if (m_found && !m_tooLarge && m_file.open(QIODevice::ReadOnly)) {
            m_device = std::make_unique<BoundedDevice>(m_file, limit);
            xml.setDevice(m_device.get());
        }
    }
    ~Part() {
        if (m_device)
            m_budget -= m_device->bytesOut();
    }
    bool found() const { return m_found; }
    // The inflated bytes, for a part read by XmlScanner rather than the stream reader.
    QIODevice* device() const { return m_device.get(); }
    Status finishScan(const XmlScanner& scanner) {
        if (m_tooLarge || (m_device && m_device->exceeded()))
            return tooLarge();
        if (!m_device)
            return damaged(QStringLiteral("无法解压 %1").arg(m_name));
        if (scanner.failed())
            return damaged(QStringLiteral("%1 不是正确的XML").arg(m_name));
        return Status::success();
    }
    Status finish() {
        if (m_tooLarge || (m_device && m_device->exceeded()))
            return tooLarge();
        if (!m_device)
            return damaged(QStringLiteral("无法解压 %1").arg(m_name));
        if (xml.hasError())
            return damaged(QStringLiteral("%1 第 %2 行不是正确的XML").arg(m_name).arg(xml.lineNumber()));
        return Status::success();
    }
    QXmlStreamReader xml;

private:
    QuaZipFile m_file;
    QString m_name;
    qint64& m_budget;
    std::unique_ptr<BoundedDevice> m_device;
    bool m_found = false;
    bool m_tooLarge = false;
};

// Entry names inside the package are relative to the part that names them, or absolute. A target
// that climbs above the package's root, or an external one, names no entry: empty.
QString resolveTarget(const QString& base, const QString& target, bool external) {
    if (external || target.isEmpty())
        return QString();
    const QString path = QDir::cleanPath(target.startsWith(QLatin1Char('/')) ? target.mid(1) : base + target);
    if (path == QLatin1String("..") || path.startsWith(QLatin1String("../")) ||
        path.startsWith(QLatin1Char('/')))
        return QString();
    return path;
}

struct SheetRef {
    QString name;
    QString relId;
};

struct Workbook {
    QVector<SheetRef> sheets;
    bool base1904 = false;
    QHash<QString, QString> targets;                                // relationship id → entry name
    QString sharedStrings = QStringLiteral("xl/sharedStrings.xml"); // empty: outside the package
    QString sharedStringsTarget; // as the relationship names it, for the message
    QString styles = QStringLiteral("xl/styles.xml");
};

Result<Workbook> readWorkbook(QuaZip& zip, qint64& budget) {
    Workbook book;
    {
        Part part(zip, QStringLiteral("xl/workbook.xml"), kMaxPartBytes, budget);
        if (!part.found())
            return damaged(QStringLiteral("缺少 xl/workbook.xml"));
        while (!part.xml.atEnd()) {
            if (part.xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto attributes = part.xml.attributes();
            if (part.xml.name() == QLatin1String("sheet")) {
                book.sheets.append({attributes.value(QLatin1String("name")).toString(),
                                    attributes.value(kOfficeRel, QLatin1String("id")).toString()});
            } else if (part.xml.name() == QLatin1String("workbookPr")) {
                const auto v = attributes.value(QLatin1String("date1904"));
                book.base1904 = v == QLatin1String("1") || v == QLatin1String("true");
            }
        }
        if (Status s = part.finish(); !s)
            return s;
    }
    Part rels(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), kMaxPartBytes, budget);
    if (!rels.found())
        return damaged(QStringLiteral("缺少 xl/_rels/workbook.xml.rels"));
    while (!rels.xml.atEnd()) {
        if (rels.xml.readNext() != QXmlStreamReader::StartElement ||
            rels.xml.name() != QLatin1String("Relationship"))
            continue;
        const auto a = rels.xml.attributes();
        const QString named = a.value(QLatin1String("Target")).toString();
        const QString target = resolveTarget(
            QStringLiteral("xl/"), named,
            a.value(QLatin1String("TargetMode")).compare(QLatin1String("External"), Qt::CaseInsensitive) ==
                0);
        const QString type = a.value(QLatin1String("Type")).toString();
        book.targets.insert(a.value(QLatin1String("Id")).toString(), target);
        if (type.endsWith(QLatin1String("/sharedStrings"))) {
            book.sharedStrings = target;
            book.sharedStringsTarget = named;
        } else if (type.endsWith(QLatin1String("/styles")) && !target.isEmpty())
            book.styles = target;
    }
    if (Status s = rels.finish(); !s)
        return s;
    return book;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Text in a workbook writes a character that XML cannot hold as _xHHHH_ (_x000D_ a carriage
// return), and an underscore that would start such a form as _x005F_; HHHH is a UTF-16 unit, a
// pair of them one character. Decoded here on the text's UTF-8.
void decodeEscapesUtf8(std::string& text) {
    if (text.find("_x") == std::string::npos)
        return;
    const auto unitAt = [&text](size_t i) -> int {
        if (i + 6 >= text.size() + 0 || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_')
            return -1;
        int code = 0;
        for (size_t k = i + 2; k < i + 6; ++k) {
            const int d = hexDigit(text[k]);
            if (d < 0)
                return -1;
            code = code * 16 + d;
        }
        return code;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        int unit = i + 6 < text.size() ? unitAt(i) : -1;
        if (unit < 0) {
            out += text[i];
            continue;
        }
        i += 6;
        char32_t code = char32_t(unit);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const int low = i + 7 < text.size() ? unitAt(i + 1) : -1;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
                i += 7;
            } else {
                code = 0xFFFD;
            }
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            code = 0xFFFD;
        }
        const QByteArray bytes = QString::fromUcs4(&code, 1).toUtf8();
        out.append(bytes.constData(), size_t(bytes.size()));
    }
    text.swap(out);
}

// The text of a string item (<si> or <is>): its <t> elements, phonetic runs left out.
QString stringItemText(QXmlStreamReader& xml) {
    const QString end = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText();
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

// The workbook's shared strings, or why a cell cannot take one: a workbook without any text has
// no such part, so its absence matters only to a cell that refers to it.
struct SharedStrings {
    std::vector<std::string> items; // UTF-8
    QString unavailable;
};

Result<SharedStrings> readSharedStrings(QuaZip& zip, const Workbook& book, qint64& budget) {
    SharedStrings strings;
    if (book.sharedStrings.isEmpty()) {
        strings.unavailable =
            QStringLiteral("共享字符串表指向工作簿之外（%1）").arg(book.sharedStringsTarget);
        return strings;
    }
    Part part(zip, book.sharedStrings, kMaxStringsBytes, budget);
    if (!part.found()) {
        strings.unavailable = QStringLiteral("缺少共享字符串表 %1").arg(book.sharedStrings);
        return strings;
    }
    while (!part.xml.atEnd()) {
        if (part.xml.readNext() == QXmlStreamReader::StartElement && part.xml.name() == QLatin1String("si")) {
            strings.items.push_back(stringItemText(part.xml).toStdString());
            decodeEscapesUtf8(strings.items.back());
        }
    }
    if (Status s = part.finish(); !s)
        return s;
    return strings;
}

// Whether a number format shows a date: the built-in date formats, or a format code that uses
// day or year once its quoted and bracketed parts are set aside.
bool isDateFormatCode(QString code) {
    static const QRegularExpression aside(QStringLiteral("\"[^\"]*\"|\\[[^\\]]*\\]|\\\\.|_.|\\*."));
    code.remove(aside);
    code = code.toLower();
    const bool hasTime = code.contains(QLatin1Char('h')) || code.contains(QLatin1Char('s'));
    return code.contains(QLatin1Char('y')) || code.contains(QLatin1Char('d')) ||
           (code.contains(QLatin1Char('m')) && !hasTime);
}

bool isBuiltInDate(int id) {
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

// How a cell style shows a number: as a date, or as an integer padded with zeros to a width
// (format "00000000" shows 1 as 00000001, as invoice numbers are kept).
struct CellStyle {
    bool date = false;
    int zeroPadding = 0;
};

// The width of a format made of zeros only ("00000000" → 8); 0 for any other format.
int zeroPaddingOf(const QString& code) {
    if (code.size() < 2 || code.size() > 30)
        return 0;
    for (const QChar c : code) {
        if (c != QLatin1Char('0'))
            return 0;
    }
    return int(code.size());
}

Result<QVector<CellStyle>> readCellStyles(QuaZip& zip, const QString& name, qint64& budget) {
    QVector<CellStyle> styles;
    Part part(zip, name, kMaxPartBytes, budget);
    if (!part.found())
        return styles;
    QHash<int, CellStyle> customFormats;
    bool inCellXfs = false;
    while (!part.xml.atEnd()) {
        const auto token = part.xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto a = part.xml.attributes();
            if (part.xml.name() == QLatin1String("numFmt")) {
                const QString code = a.value(QLatin1String("formatCode")).toString();
                customFormats.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                     CellStyle{isDateFormatCode(code), zeroPaddingOf(code)});
            } else if (part.xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && part.xml.name() == QLatin1String("xf")) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                CellStyle style = customFormats.value(id);
                style.date = style.date || (isBuiltInDate(id) && !customFormats.contains(id));
                styles.append(style);
            }
        } else if (token == QXmlStreamReader::EndElement && part.xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    if (Status s = part.finish(); !s)
        return s;
    return styles;
}

// Excel's last column (XFD) and last row.
constexpr int kLastColumn = 16383;
constexpr qint64 kLastRow = 1048576;

bool allDigits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return !text.empty();
}

// "AB12" → column 27 (0-based) when the reference names a cell of row `row`: one to three capital
// letters up to XFD, then the row's number; -1 for anything else.
int columnOf(std::string_view reference, qint64 row) {
    int column = 0;
    size_t i = 0;
    for (; i < reference.size() && i < 4 && reference[i] >= 'A' && reference[i] <= 'Z'; ++i)
        column = column * 26 + (reference[i] - 'A' + 1);
    if (i == 0 || i > 3 || column - 1 > kLastColumn)
        return -1;
    const std::string_view digits = reference.substr(i);
    if (!allDigits(digits) || digits.size() > 7 || digits[0] == '0')
        return -1;
    return std::stoll(std::string(digits)) == row ? column - 1 : -1;
}

// "B12" for column 1 of row 12.
QString cellName(int column, qint64 row) {
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters + QString::number(row);
}

// A row's number as the r attribute states it: 1 to Excel's last row; -1 for anything else.
qint64 rowNumberOf(std::string_view stated) {
    if (!allDigits(stated) || stated.size() > 7 || stated[0] == '0')
        return -1;
    const qint64 row = std::stoll(std::string(stated));
    return row <= kLastRow ? row : -1;
}

QString shown(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(std::min<size_t>(text.size(), 20)));
}

// Whether a number's text is already the text numberCellText would give it: a plain decimal with
// at most 15 significant digits, no leading zeros, no trailing zeros after the point, not -0.
bool isNumberCellText(std::string_view v) {
    size_t i = v.size() > 0 && v[0] == '-' ? 1 : 0;
    const size_t start = i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9')
        ++i;
    const size_t integerDigits = i - start;
    if (integerDigits == 0 || (integerDigits > 1 && v[start] == '0'))
        return false;
    size_t fraction = 0;
    if (i < v.size() && v[i] == '.') {
        ++i;
        const size_t from = i;
        while (i < v.size() && v[i] >= '0' && v[i] <= '9')
            ++i;
        fraction = i - from;
        if (fraction == 0 || v[i - 1] == '0')
            return false;
    }
    if (i != v.size())
        return false;
    // Significant digits: all but the zeros before the first other digit.
    size_t significant = 0;
    bool leading = true;
    for (size_t k = start; k < v.size(); ++k) {
        if (v[k] == '.')
            continue;
        leading = leading && v[k] == '0';
        if (!leading)
            ++significant;
    }
    if (significant == 0) // zero
        return start == 0 && fraction == 0;
    return significant <= 15 && v.size() <= 24;
}

void setText(RawCell& cell, Cell::Kind kind, const QString& text) {
    cell.kind = kind;
    const QByteArray bytes = text.toUtf8();
    cell.text.assign(bytes.constData(), size_t(bytes.size()));
}

struct SheetContext {
    QString sheetName;
    const SharedStrings& strings;
    const QVector<CellStyle>& styles;
    bool base1904;
};

// A refusal of the sheet's content, named by sheet and cell.
Status cellRefused(const SheetContext& context, const QString& what) {
    return Status::failure(QStringLiteral("工作表“%1”：%2").arg(context.sheetName, what));
}

// What the scanner found in one <c> element.
struct CellXml {
    std::string type;
    int style = 0;
    bool formula = false;
    bool hasValue = false;
    std::string value;
    bool hasInline = false;
    std::string inlineText;
};

// Reads the content of an <is> or <si> element whose start tag was just read: its <t> texts,
// phonetic runs left out.
bool readStringItem(XmlScanner& xml, XmlScanner::Tag& tag, std::string& text) {
    const std::string end = tag.name;
    while (xml.nextTag(tag)) {
        if (tag.end && tag.name == end)
            return true;
        if (tag.end || tag.selfClosing)
            continue;
        if (tag.name == "t") {
            if (!xml.readText(text) || !xml.nextTag(tag) || !tag.end)
                return false;
        } else if (tag.name == "rPh") {
            if (!xml.skipElement(tag))
                return false;
        }
    }
    return false;
}

bool readCellXml(XmlScanner& xml, XmlScanner::Tag& tag, CellXml& cell) {
    cell.type.assign(tag.attribute("t"));
    const std::string_view style = tag.attribute("s");
    cell.style = allDigits(style) && style.size() < 7 ? std::stoi(std::string(style)) : 0;
    cell.formula = cell.hasValue = cell.hasInline = false;
    cell.value.clear();
    cell.inlineText.clear();
    if (tag.selfClosing)
        return true;
    while (xml.nextTag(tag)) {
        if (tag.end) {
            if (tag.name == "c")
                return true;
            continue;
        }
        if (tag.name == "f") {
            cell.formula = true;
            if (!xml.skipElement(tag))
                return false;
        } else if (tag.name == "v") {
            cell.hasValue = true;
            if (!tag.selfClosing && (!xml.readText(cell.value) || !xml.nextTag(tag) || !tag.end))
                return false;
        } else if (tag.name == "is") {
            cell.hasInline = true;
            if (!tag.selfClosing && !readStringItem(xml, tag, cell.inlineText))
                return false;
            decodeEscapesUtf8(cell.inlineText);
        } else if (!xml.skipElement(tag)) {
            return false;
        }
    }
    return false;
}

std::string_view trimmed(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\n' || v.front() == '\r'))
        v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\n' || v.back() == '\r'))
        v.remove_suffix(1);
    return v;
}

// A cell's value; a cell whose shared string cannot be found fails the read rather than pass for
// an empty one.
Status cellValue(CellXml& xml, const SheetContext& context, int column, qint64 row, RawCell& cell) {
    cell.kind = Cell::Kind::Empty;
    cell.text.clear();
    const std::string& type = xml.type;
    // A formula is imported by the value it last gave; without one (a generator that writes no
    // results) or with an error value, what the cell means is not known here.
    if (xml.formula && !xml.hasValue && !xml.hasInline)
        return cellRefused(context, QStringLiteral("单元格%1是公式但没有计算结果，请在电子表格程序中打开并保存后再导入")
                                        .arg(cellName(column, row)));
    if (type == "e")
        return cellRefused(context, QStringLiteral("单元格%1是错误值“%2”，请在电子表格程序中改正后再导入")
                                        .arg(cellName(column, row), shown(trimmed(xml.value))));
    if (type == "inlineStr") {
        if (xml.hasInline) {
            cell.kind = Cell::Kind::Text;
            cell.text.swap(xml.inlineText);
        }
        return Status::success();
    }
    if (!xml.hasValue)
        return Status::success();
    if (type == "s") {
        if (!context.strings.unavailable.isEmpty())
            return damaged(QStringLiteral("单元格 %1 引用共享字符串，但%2")
                               .arg(cellName(column, row), context.strings.unavailable));
        const std::string_view index = trimmed(xml.value);
        const bool negative = !index.empty() && index[0] == '-';
        const bool number = allDigits(negative ? index.substr(1) : index) && index.size() < 12;
        const long long at = number ? std::stoll(std::string(index)) : -1;
        if (!number || at < 0 || size_t(at) >= context.strings.items.size())
            return damaged(QStringLiteral("单元格 %1 引用的共享字符串 %2 不存在（共 %3 个）")
                               .arg(cellName(column, row), shown(index))
                               .arg(context.strings.items.size()));
        cell.kind = Cell::Kind::Text;
        cell.text = context.strings.items[size_t(at)];
        return Status::success();
    }
    if (type == "str") {
        decodeEscapesUtf8(xml.value);
        cell.kind = Cell::Kind::Text;
        cell.text.swap(xml.value);
        return Status::success();
    }
    if (type == "b") {
        cell.kind = Cell::Kind::Boolean;
        cell.text = trimmed(xml.value) == "1" ? "TRUE" : "FALSE";
        return Status::success();
    }
    if (type == "d") {
        const QDate date =
            QDate::fromString(QString::fromUtf8(xml.value.data(), qsizetype(std::min<size_t>(xml.value.size(), 10))),
                              Qt::ISODate);
        if (date.isValid())
            setText(cell, Cell::Kind::Date, date.toString(Qt::ISODate));
        else
            setText(cell, Cell::Kind::Text, QString::fromStdString(xml.value));
        return Status::success();
    }
    const CellStyle shownAs =
        xml.style >= 0 && xml.style < context.styles.size() ? context.styles.at(xml.style) : CellStyle{};
    if (!shownAs.date && shownAs.zeroPadding == 0 && isNumberCellText(xml.value)) {
        cell.kind = Cell::Kind::Number;
        cell.text.swap(xml.value);
        return Status::success();
    }
    const QString value = QString::fromStdString(xml.value);
    bool ok = false;
    const double number = hemlun::toNumber(value, &ok);
    if (!ok) {
        setText(cell, Cell::Kind::Text, value);
        return Status::success();
    }
    if (shownAs.zeroPadding > 0 && number >= 0 && number < 1e15 && number == std::floor(number)) {
        setText(cell, Cell::Kind::Number,
                QString::number(qint64(number)).rightJustified(shownAs.zeroPadding, QLatin1Char('0')));
        return Status::success();
    }
    if (shownAs.date) {
        const double day = std::floor(number);
        const QString date = serialDateText(day, context.base1904);
        if (!date.isEmpty() && day == number) {
            setText(cell, Cell::Kind::Date, date);
            return Status::success();
        }
        if (!date.isEmpty()) { // a date with a time of day: both, as text
            setText(cell, Cell::Kind::Text,
                    date + QLatin1Char(' ') +
                        QTime(0, 0)
                            .addSecs(int(std::lround((number - day) * 86400) % 86400))
                            .toString(QStringLiteral("HH:mm:ss")));
            return Status::success();
        }
    }
    setText(cell, Cell::Kind::Number, numberCellText(number));
    return Status::success();
}

Status readSheetData(Part& part, const SheetContext& context, const RowSink& sink) {
    XmlScanner xml(*part.device());
    XmlScanner::Tag tag;
    // Up to the sheet's data; a sheet without any holds no rows.
    bool data = false;
    while (!data && xml.nextTag(tag)) {
        if (!tag.end && tag.name == "sheetData") {
            if (tag.selfClosing)
                return part.finishScan(xml);
            data = true;
        }
    }
    std::vector<RawCell> cells(kMaxColumns);
    RawCell ignored;
    CellXml cellXml;
    qint64 rowNumber = 0;
    while (data && xml.nextTag(tag)) {
        if (tag.end) {
            if (tag.name == "sheetData")
                break;
            continue;
        }
        if (tag.name != "row") {
            if (!xml.skipElement(tag))
                break;
            continue;
        }
        // Rows come in order, each once; a number out of order or past Excel's last row would move
        // values onto another row.
        const std::string_view statedRow = tag.attribute("r");
        const qint64 stated = statedRow.empty() ? rowNumber + 1 : rowNumberOf(statedRow);
        if (stated < 0 || stated > kLastRow)
            return cellRefused(context, QStringLiteral("行号“%1”不正确（应为 1 至 %2）")
                                            .arg(statedRow.empty() ? QString::number(stated) : shown(statedRow))
                                            .arg(kLastRow));
        if (stated <= rowNumber)
            return cellRefused(context, QStringLiteral("第 %1 行出现在第 %2 行之后").arg(stated).arg(rowNumber));
        rowNumber = stated;
        size_t used = 0;
        int column = -1;
        bool rowEnded = tag.selfClosing;
        while (!rowEnded && xml.nextTag(tag)) {
            if (tag.end) {
                rowEnded = tag.name == "row";
                continue;
            }
            if (tag.name != "c") {
                if (!xml.skipElement(tag))
                    break;
                continue;
            }
            // A reference that names no cell of this row, or one left of the cell before, would put
            // a value under another column.
            const std::string_view reference = tag.attribute("r");
            const int statedColumn = reference.empty() ? column + 1 : columnOf(reference, rowNumber);
            if (statedColumn < 0 || statedColumn > kLastColumn)
                return cellRefused(context, QStringLiteral("第 %1 行的单元格引用“%2”不正确")
                                                .arg(rowNumber)
                                                .arg(shown(reference)));
            if (statedColumn <= column)
                return cellRefused(context, QStringLiteral("单元格%1出现在%2之后")
                                                .arg(cellName(statedColumn, rowNumber), cellName(column, rowNumber)));
            column = statedColumn;
            if (!readCellXml(xml, tag, cellXml))
                break;
            if (column >= kMaxColumns) {
                // Past the columns any import takes, yet a refusal all the same.
                if (Status s = cellValue(cellXml, context, column, rowNumber, ignored); !s)
                    return s;
                continue;
            }
            for (size_t k = used; k < size_t(column); ++k) {
                cells[k].kind = Cell::Kind::Empty;
                cells[k].text.clear();
            }
            if (Status s = cellValue(cellXml, context, column, rowNumber, cells[size_t(column)]); !s)
                return s;
            if (!cells[size_t(column)].isEmpty())
                used = size_t(column) + 1;
        }
        if (xml.failed())
            break;
        if (used > 0)
            sink(int(rowNumber), cells, used);
    }
    return part.finishScan(xml);
}

} // namespace

Result<QStringList> xlsxSheetNames(const QString& path) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return damaged(QStringLiteral("压缩包不完整"));
    qint64 budget = kMaxXmlBytes;
    const Result<Workbook> book = readWorkbook(zip, budget);
    if (!book)
        return book.status();
    QStringList names;
    for (const SheetRef& sheet : book->sheets)
        names.append(sheet.name);
    return names;
}

Status readXlsx(const QString& path, const QString& sheetName, const RowSink& sink) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return damaged(QStringLiteral("压缩包不完整"));
    qint64 budget = kMaxXmlBytes;
    const Result<Workbook> book = readWorkbook(zip, budget);
    if (!book)
        return book.status();
    QStringList names;
    for (const SheetRef& sheet : book->sheets)
        names.append(sheet.name);
    const Result<qsizetype> found = findSheet(names, sheetName);
    if (!found)
        return found.status();
    const qsizetype index = *found;
    const QString entry = book->targets.value(book->sheets.at(index).relId);
    if (entry.isEmpty())
        return Status::failure(QStringLiteral("找不到工作表“%1”").arg(sheetName));

    // What the parts still to read declare, together, before inflating any of them.
    qint64 declared = 0;
    for (const QString& name : {book->sharedStrings, book->styles, entry})
        declared += std::max<qint64>(declaredSize(zip, name), 0);
    if (declared > budget)
        return tooLarge();

    const Result<SharedStrings> strings = readSharedStrings(zip, *book, budget);
    if (!strings)
        return strings.status();
    const Result<QVector<CellStyle>> styles = readCellStyles(zip, book->styles, budget);
    if (!styles)
        return styles.status();

    Part part(zip, entry, kMaxXmlBytes, budget);
    if (!part.found())
        return damaged(QStringLiteral("缺少 %1").arg(entry));
    return readSheetData(part, SheetContext{book->sheets.at(index).name, *strings, *styles, book->base1904}, sink);
}

QString numberCellText(double value) {
    return hemlun::numberText(value);
}

QString serialDateText(double serial, bool base1904) {
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465) // 9999-12-31
        return QString();
    if (serial != std::floor(serial))
        return QString();
    const qint64 days = qint64(serial);
    QDate date;
    if (base1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days < 60) // the 1900 system counts a 29 February 1900 that never was
        date = QDate(1899, 12, 31).addDays(days);
    else
        date = QDate(1899, 12, 30).addDays(days);
    return date.toString(Qt::ISODate);
}

} // namespace sheet
