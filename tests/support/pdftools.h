#pragma once

// The poppler and zbar command-line tools, for reading back what a PDF shows. Tests skip when a
// tool is not installed.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace pdftools {

inline bool has(const QString& tool) {
    return !QStandardPaths::findExecutable(tool).isEmpty();
}

// Runs `tool` and returns its standard output as UTF-8 text.
inline QString run(const QString& tool, const QStringList& args, bool* ok = nullptr) {
    QProcess process;
    process.start(tool, args);
    const bool finished = process.waitForFinished(60000);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Qt writes the text map of a PDF from the font's character table, and the Noto CJK faces share
// one glyph between a character and its radical form (页 and ⻚, 示 and ⽰); the extracted text then
// holds the radical. Folds those back so that tests compare what the page shows.
inline QString plain(const QString& text) {
    static const char32_t radicals[][2] = {
        {0x2EC5, U'见'}, {0x2EC6, U'角'}, {0x2EC8, U'讠'}, {0x2EC9, U'贝'}, {0x2ECB, U'车'},
        {0x2ED0, U'钅'}, {0x2ED3, U'长'}, {0x2ED4, U'门'}, {0x2ED8, U'青'}, {0x2EDA, U'页'},
        {0x2EDB, U'风'}, {0x2EDD, U'食'}, {0x2EE2, U'马'}, {0x2EE3, U'骨'}, {0x2EE5, U'鱼'},
        {0x2EE6, U'鸟'}, {0x2EE9, U'黄'}, {0x2EEC, U'齐'}, {0x2EEE, U'齿'}, {0x2EF0, U'龙'}};
    QString result = text.normalized(QString::NormalizationForm_KC);
    for (const auto& r : radicals)
        result.replace(QChar(char16_t(r[0])), QChar(char16_t(r[1])));
    return result;
}

// The text of one page (counted from 1), in reading layout.
inline QString pageText(const QString& pdf, int page) {
    return plain(run(QStringLiteral("pdftotext"),
                     {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                      QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")}));
}

// The page count and size line of pdfinfo.
inline QString info(const QString& pdf) {
    return run(QStringLiteral("pdfinfo"), {pdf});
}

// Decodes the QR codes on page `page` rendered at `dpi`; returns their texts.
inline QStringList qrCodes(const QString& pdf, int page, int dpi, const QString& workDir) {
    const QString prefix = workDir + QStringLiteral("/qr");
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                     QString::number(page), QStringLiteral("-l"), QString::number(page),
                                     QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    const QString out =
        run(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                        QStringLiteral("-Sqrcode.enable"), prefix + QStringLiteral(".png")});
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace pdftools
