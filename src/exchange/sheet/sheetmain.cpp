// hemlun-sheet: reads one sheet of an .xls or .xlsx workbook and writes its rows to stdout in the
// frame of sheetframe.h. It runs as a process of its own so that a malformed workbook, which may
// crash a parser, cannot take the program down; the program also bounds its time and output, and
// the reader confines itself before it parses (sheetsandbox.h).
//
//   hemlun-sheet FILE SHEET     the rows of SHEET
//   hemlun-sheet --sheets FILE  the sheet names, one per line
// Exit status: 0 done, 1 wrong arguments, 2 the file or sheet cannot be read (reason on stderr).

#include "exchange/sheet/sheetframe.h"
#include "exchange/sheet/sheetreaders.h"
#include "exchange/sheet/sheetsandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <new>

namespace {

int fail(const QString& reason) {
    std::fprintf(stderr, "%s\n", reason.toUtf8().constData());
    return 2;
}

enum class Format { Xlsx, Xls };

// Which reader a file needs, told by its first bytes rather than its name (a workbook renamed
// from .xlsx to .xls still reads); what it is when it is neither.
Result<Format> formatOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(QStringLiteral("无法打开文件：%1").arg(file.errorString()));
    const QByteArray head = file.read(4096);
    if (head.isEmpty())
        return Status::failure(QStringLiteral("文件是空的"));
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return Format::Xlsx;
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Format::Xls; // a compound file: an .xls, or a workbook saved with a password
    // Text, as a web page or a CSV export given an .xls name is.
    const bool bom =
        head.startsWith("\xEF\xBB\xBF") || head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF");
    const bool text = std::none_of(head.cbegin(), head.cend(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f';
    });
    if (bom || text)
        return Status::failure(QStringLiteral("这是CSV/HTML文件，请另存为XLS或XLSX"));
    return Status::failure(QStringLiteral("不是XLS或XLSX工作簿"));
}

int run(const QStringList& args) {
    const bool listSheets = args.at(0) == QLatin1String("--sheets");
    const QString path = listSheets ? args.at(1) : args.at(0);
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("文件不存在"));
    if (!info.isFile())
        return fail(QStringLiteral("不是普通文件"));
    const Result<Format> format = formatOf(path);
    if (!format)
        return fail(format.error());
    const bool xlsx = *format == Format::Xlsx;
    if (const Result<sheet::Confinement> confined = sheet::confineToReading(path); !confined)
        return fail(confined.error());

    if (listSheets) {
        const Result<QStringList> names = xlsx ? sheet::xlsxSheetNames(path) : sheet::xlsSheetNames(path);
        if (!names)
            return fail(names.error());
        for (const QString& name : *names)
            std::printf("%s\n", name.toUtf8().constData());
        return 0;
    }

    sheet::FrameWriter writer(stdout);
    writer.begin();
    const auto sink = [&writer](int number, const std::vector<sheet::RawCell>& cells, size_t count) {
        writer.row(number, cells, count);
    };
    const Status read =
        xlsx ? sheet::readXlsx(path, args.at(1), sink) : sheet::readXls(path, args.at(1), sink);
    if (!read)
        return fail(read.error()); // no END line: the frame reads as incomplete
    writer.end();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    sheet::limitResources();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: hemlun-sheet FILE SHEET | hemlun-sheet --sheets FILE\n");
        return 1;
    }
    try {
        return run(args);
    } catch (const std::bad_alloc&) {
        // Past the memory limit set above: the workbook holds more than any import needs.
        return fail(QStringLiteral("工作簿过大"));
    }
}
