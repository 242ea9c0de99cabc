#pragma once

// The poppler and zbar command-line tools, for reading back what a PDF shows. Tests skip when a
// tool is not installed.

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVector>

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

// The text of one page (counted from 1), in reading layout, exactly as the PDF's text map gives it:
// tests compare it with the printed values character for character.
inline QString pageText(const QString& pdf, int page) {
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), pdf, QStringLiteral("-")});
}

// One word of a page as pdftotext places it: its box in millimetres from the page's top-left corner.
struct Word {
    QRectF boxMm;
    QString text;
};

// The words of one page (counted from 1) with their boxes.
inline QVector<Word> words(const QString& pdf, int page) {
    const QString html = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                              QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re"));
    constexpr double mmPerPt = 25.4 / 72;
    QVector<Word> result;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QPointF topLeft(m.captured(1).toDouble() * mmPerPt, m.captured(2).toDouble() * mmPerPt);
        const QPointF bottomRight(m.captured(3).toDouble() * mmPerPt, m.captured(4).toDouble() * mmPerPt);
        QString text = m.captured(5);
        text.replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        result.append({QRectF(topLeft, bottomRight), text});
    }
    return result;
}

// The names of the fonts a PDF uses, as pdffonts lists them, without the subset tag
// ("ABCDEF+NimbusMonoPS-Bold" gives "NimbusMonoPS-Bold").
inline QStringList fontNames(const QString& pdf) {
    const QStringList lines =
        run(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList names;
    for (const QString& line : lines.mid(2)) {
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        names.append(name.mid(name.indexOf(QLatin1Char('+')) + 1));
    }
    return names;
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
