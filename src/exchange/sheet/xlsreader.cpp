/*
 * Reads an Excel 97 workbook through FreeXL and hands each row that holds a value to a RowSink.
 * openWorkbook opens the file, fully or for its information only, and sorts a failure into
 * password-protected, too large or damaged. namesOf lists the sheets, readXls picks one with
 * findSheet and walks its grid, and cellOf maps each FreeXL value to a Cell whose UTF-8 bytes go
 * into one reused RawCell vector. XlsHandle owns the FreeXL handle for the whole read and closes
 * it when it leaves scope.
 */
#include "exchange/sheet/sheetreaders.h"

#include "base/numbertext.h"

#include <QFile>
#include <freexl.h>

namespace sheet {

namespace {

// Closes the workbook on every path out.
class XlsHandle {
public:
    ~XlsHandle() {
        if (m_handle)
            freexl_close(m_handle);
    }
    // FreeXL writes the opened handle through this slot; the destructor closes it only when it is
    // not null.
    const void** out() { return &m_handle; }
    const void* get() const { return m_handle; }

private:
    const void* m_handle = nullptr;
};

Status freexlFailure(int code) {
    if (code == FREEXL_INSUFFICIENT_MEMORY)
        return Status::failure(QStringLiteral("工作簿过大"));
    return Status::failure(QStringLiteral("文件已损坏：不是完整的XLS工作簿"));
}

Status passwordProtected() {
    return Status::failure(QStringLiteral("文件受密码保护"));
}

// An Office Open XML workbook saved with a password is a compound file like an .xls, holding an
// "EncryptedPackage" stream in place of a workbook; its directory names it in UTF-16.
bool holdsEncryptedPackage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString name = QStringLiteral("EncryptedPackage");
    // The needle is the name's UTF-16 code units taken as raw bytes: 16 characters make 32 bytes.
    const QByteArray needle(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
    QByteArray carry;
    while (!file.atEnd()) {
        const QByteArray block = carry + file.read(1 << 20);
        if (block.contains(needle))
            return true;
        // Keeping the last 31 bytes of each block lets a name split across two 1 MiB reads still
        // match. The break ends the loop once a read adds nothing beyond the carry.
        carry = block.right(needle.size() - 1);
        if (block.size() == carry.size())
            break;
    }
    return false;
}

// Opens the workbook, telling a password-protected one from a damaged one.
Status openWorkbook(const QString& path, XlsHandle& handle, bool infoOnly) {
    const QByteArray name = path.toLocal8Bit();
    const int rc = infoOnly ? freexl_open_info(name.constData(), handle.out())
                            : freexl_open(name.constData(), handle.out());
    // The file is searched for the encrypted package only after a failed open, so a password-saved
    // .xlsx gets the password message rather than the damaged one.
    if (rc != FREEXL_OK)
        return holdsEncryptedPackage(path) ? passwordProtected() : freexlFailure(rc);
    unsigned int password = 0;
    if (freexl_get_info(handle.get(), FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED)
        return passwordProtected();
    return Status::success();
}

Result<QStringList> namesOf(const void* handle) {
    unsigned int count = 0;
    if (int rc = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count); rc != FREEXL_OK)
        return freexlFailure(rc);
    QStringList names;
    // Indices stop below 0xFFFF because the name lookup takes an unsigned short index.
    for (unsigned int i = 0; i < count && i < 0xFFFF; ++i) {
        const char* name = nullptr;
        if (int rc = freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name);
            rc != FREEXL_OK)
            return freexlFailure(rc);
        names.append(QString::fromUtf8(name ? name : ""));
    }
    return names;
}

Cell cellOf(const FreeXL_CellValue& value) {
    switch (value.type) {
    case FREEXL_CELL_INT:
        return {Cell::Kind::Number, QString::number(value.value.int_value)};
    case FREEXL_CELL_DOUBLE:
        return {Cell::Kind::Number, numberCellText(value.value.double_value)};
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        // A null text pointer is read as an empty text.
        return {Cell::Kind::Text, textOfUtf8(value.value.text_value ? value.value.text_value : "")};
    case FREEXL_CELL_DATE:
        return {Cell::Kind::Date, QString::fromUtf8(value.value.text_value)};
    case FREEXL_CELL_DATETIME: {
        // A date entered with a date-and-time format still names a day when its time is midnight.
        const QString text = QString::fromUtf8(value.value.text_value);
        // A value of the form "YYYY-MM-DD 00:00:00" keeps its first 10 characters as a Date; any
        // other time of day keeps the whole text, as Text.
        if (text.endsWith(QLatin1String(" 00:00:00")))
            return {Cell::Kind::Date, text.left(10)};
        return {Cell::Kind::Text, text};
    }
    case FREEXL_CELL_TIME:
        return {Cell::Kind::Text, QString::fromUtf8(value.value.text_value)};
    default:
        // Any other type gives a default Cell.
        return {};
    }
}

} // namespace

Result<QStringList> xlsSheetNames(const QString& path) {
    XlsHandle handle;
    if (Status s = openWorkbook(path, handle, true); !s)
        return s;
    return namesOf(handle.get());
}

Status readXls(const QString& path, const QString& sheetName, const RowSink& sink) {
    XlsHandle handle;
    if (Status s = openWorkbook(path, handle, false); !s)
        return s;
    const Result<QStringList> names = namesOf(handle.get());
    if (!names)
        return names.status();
    const Result<qsizetype> found = findSheet(*names, sheetName);
    if (!found)
        return found.status();
    const qsizetype index = *found;
    if (int rc = freexl_select_active_worksheet(handle.get(), static_cast<unsigned short>(index));
        rc != FREEXL_OK)
        return freexlFailure(rc);

    unsigned int rows = 0;
    unsigned short columns = 0;
    if (int rc = freexl_worksheet_dimensions(handle.get(), &rows, &columns); rc != FREEXL_OK)
        return freexlFailure(rc);
    // Columns past kMaxColumns are never read: a sheet 100 columns wide is read to 64.
    const unsigned short used = std::min<unsigned short>(columns, kMaxColumns);
    std::vector<RawCell> cells(used);
    for (unsigned int r = 0; r < rows; ++r) {
        // last is one past the rightmost non-empty cell. For example, values in columns 0 and 2
        // give last = 3, so the sink receives three cells with the empty one between them. A row
        // with no value is not passed on at all, and the sink gets 1-based row numbers.
        size_t last = 0;
        for (unsigned short c = 0; c < used; ++c) {
            FreeXL_CellValue value;
            // A failure on any one cell abandons the whole sheet, so the sink never sees a partial
            // table after an error.
            if (int rc = freexl_get_cell_value(handle.get(), r, c, &value); rc != FREEXL_OK)
                return freexlFailure(rc);
            const Cell cell = cellOf(value);
            cells[c].kind = cell.kind;
            const QByteArray bytes = cell.text.toUtf8();
            cells[c].text.assign(bytes.constData(), size_t(bytes.size()));
            if (!cell.isEmpty())
                last = size_t(c) + 1;
        }
        if (last > 0)
            sink(int(r) + 1, cells, last);
    }
    return Status::success();
}

} // namespace sheet
