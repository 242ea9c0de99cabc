// hemlun-sheet: reads one sheet of an .xls or .xlsx workbook and writes its rows to stdout in the
// frame of sheetframe.h. It runs as a process of its own so that a malformed workbook, which may
// crash a parser, cannot take the program down; the program also bounds its time and output.
//
//   hemlun-sheet FILE SHEET     the rows of SHEET
//   hemlun-sheet --sheets FILE  the sheet names, one per line
// Exit status: 0 done, 1 wrong arguments, 2 the file or sheet cannot be read (reason on stderr).

#include "exchange/sheet/sheetframe.h"
#include "exchange/sheet/sheetreaders.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// Memory and processor time a single workbook may take, whatever it holds.
void limitResources() {
#ifdef Q_OS_UNIX
    const rlimit memory{3ULL << 30, 3ULL << 30};
    setrlimit(RLIMIT_AS, &memory);
    const rlimit cpu{300, 300};
    setrlimit(RLIMIT_CPU, &cpu);
#endif
}

int fail(const QString& reason) {
    std::fprintf(stderr, "%s\n", reason.toUtf8().constData());
    return 2;
}

bool isXlsx(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
}

} // namespace

int main(int argc, char** argv) {
    limitResources();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: hemlun-sheet FILE SHEET | hemlun-sheet --sheets FILE\n");
        return 1;
    }
    const bool listSheets = args.at(0) == QLatin1String("--sheets");
    const QString path = listSheets ? args.at(1) : args.at(0);
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("文件不存在"));
    if (!info.isFile())
        return fail(QStringLiteral("不是普通文件"));

    if (listSheets) {
        const Result<QStringList> names =
            isXlsx(path) ? sheet::xlsxSheetNames(path) : sheet::xlsSheetNames(path);
        if (!names)
            return fail(names.error());
        for (const QString& name : *names)
            std::printf("%s\n", name.toUtf8().constData());
        return 0;
    }

    sheet::FrameWriter writer(stdout);
    writer.begin();
    const auto sink = [&writer](int number, const QVector<sheet::Cell>& cells) { writer.row(number, cells); };
    const Status read =
        isXlsx(path) ? sheet::readXlsx(path, args.at(1), sink) : sheet::readXls(path, args.at(1), sink);
    if (!read)
        return fail(read.error()); // no END line: the frame reads as incomplete
    writer.end();
    return 0;
}
