#include "exchange/sheet/sheetprocess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <functional>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace sheet {

namespace {

Status unreadable(const QString& file, const QString& reason) {
    return Status::failure(
        QStringLiteral("文件无法读取：%1（%2）").arg(QDir::toNativeSeparators(file), reason));
}

// Why a reader ended by a signal: one sent from outside (a kill, a shutdown) says nothing of the
// file, a fault while reading does.
QString signalReason(int signal) {
#ifdef Q_OS_UNIX
    if (signal == SIGKILL || signal == SIGTERM || signal == SIGINT || signal == SIGHUP || signal == SIGQUIT)
        return QStringLiteral("读取程序被中止");
#else
    Q_UNUSED(signal)
#endif
    return QStringLiteral("文件已损坏，读取程序异常退出");
}

// Takes the reader's stdout as it arrives and says how much memory it holds so far.
struct OutputSink {
    std::function<Status(QByteArrayView)> take;
    std::function<qint64()> heldBytes;
};

// Runs the reader and hands its stdout to `sink` piece by piece; the reason in Chinese when it
// does not end well. The output limit bounds what the sink holds, so a table never costs more
// than the limit plus one piece, whatever the frame's bytes decode to.
Status runReader(const QString& file, const QStringList& arguments, const ReaderOptions& options,
                 const OutputSink& sink) {
    QProcess process;
    process.setProgram(options.program.isEmpty() ? defaultReaderProgram() : options.program);
    process.setArguments(arguments);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(10'000))
        return unreadable(file, QStringLiteral("读取程序无法启动：%1").arg(process.errorString()));

    const QDeadlineTimer deadline(options.timeoutMs);
    const auto stop = [&process](Status why) {
        process.kill();
        process.waitForFinished(5'000);
        return why;
    };
    QByteArray piece(256 * 1024, Qt::Uninitialized);
    // Hands over what the process has buffered; a failure once the sink refuses or holds too much.
    const auto drain = [&]() -> Status {
        while (process.bytesAvailable() > 0) {
            const qint64 n = process.read(piece.data(), piece.size());
            if (n <= 0)
                break;
            if (Status s = sink.take(QByteArrayView(piece.constData(), n)); !s)
                return unreadable(file, s.error());
            if (sink.heldBytes() > options.maxOutputBytes)
                return unreadable(
                    file, QStringLiteral("工作簿过大，数据超过 %1 MB").arg(options.maxOutputBytes >> 20));
        }
        return Status::success();
    };
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        if (Status s = drain(); !s)
            return stop(s);
        if (deadline.hasExpired())
            return stop(unreadable(file, QStringLiteral("读取超过 %1 秒").arg(options.timeoutMs / 1000)));
        if (options.keepGoing && !options.keepGoing())
            return stop(Status::failure(QStringLiteral("已取消")));
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return unreadable(file, signalReason(process.exitCode()));
    if (process.exitCode() != 0) {
        const QString reason = QString::fromUtf8(process.readAllStandardError()).trimmed().left(300);
        return unreadable(file, reason.isEmpty() ? QStringLiteral("读取失败") : reason);
    }
    return drain();
}

} // namespace

QString defaultReaderProgram() {
    const QDir programFolder(QCoreApplication::applicationDirPath());
    // Installed: in the package's own folder, off the PATH (bin/../lib/hemlun).
    const QString installed =
        QDir::cleanPath(programFolder.filePath(QStringLiteral(HEMLUN_READER_FROM_BINDIR "/hemlun-sheet")));
    if (QFileInfo(installed).isFile())
        return installed;
    // The build tree, or a copy of the two programs in one folder.
    return programFolder.filePath(QStringLiteral("hemlun-sheet"));
}

Result<Table> readSheet(const QString& file, const QString& sheetName, const ReaderOptions& options) {
    FrameParser parser;
    const OutputSink sink{[&parser](QByteArrayView bytes) { return parser.feed(bytes); },
                          [&parser] { return parser.memoryBytes(); }};
    if (Status s = runReader(file, {file, sheetName}, options, sink); !s)
        return s;
    Result<Table> table = parser.finish();
    if (!table)
        return unreadable(file, table.error());
    return table;
}

namespace {

// Runs the reader with `parser` taking its rows; a refusal of the parser's handler comes back as
// it is.
Status streamThrough(FrameParser& parser, const QString& file, const QString& sheetName,
                     const ReaderOptions& options) {
    Status refusal;
    const OutputSink sink{[&](QByteArrayView bytes) {
                              Status s = parser.feed(bytes);
                              if (!s && parser.handlerRefused())
                                  refusal = s;
                              return s;
                          },
                          [&parser] { return parser.memoryBytes(); }};
    const Status read = runReader(file, {file, sheetName}, options, sink);
    if (!refusal)
        return refusal;
    if (!read)
        return read;
    if (Result<Table> end = parser.finish(); !end)
        return unreadable(file, end.error());
    return Status::success();
}

} // namespace

Status streamSheet(const QString& file, const QString& sheetName, const RowHandler& onRow,
                   const ReaderOptions& options) {
    FrameParser parser(FrameLimits{}, onRow);
    return streamThrough(parser, file, sheetName, options);
}

Status streamSheetBytes(const QString& file, const QString& sheetName, const RowBytesHandler& onRow,
                        const ReaderOptions& options) {
    FrameParser parser(FrameLimits{}, onRow);
    return streamThrough(parser, file, sheetName, options);
}

Result<QStringList> sheetNames(const QString& file, const ReaderOptions& options) {
    QByteArray output;
    const OutputSink sink{[&output](QByteArrayView bytes) {
                              output.append(bytes);
                              return Status::success();
                          },
                          [&output] { return qint64(output.size()); }};
    if (Status s = runReader(file, {QStringLiteral("--sheets"), file}, options, sink); !s)
        return s;
    QStringList names = QString::fromUtf8(output).split(QLatin1Char('\n'));
    if (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    return names;
}

} // namespace sheet
