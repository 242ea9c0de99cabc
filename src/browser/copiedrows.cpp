/*
 * Builds clipboard text: the headings and each row become tab-joined lines, each ended by a
 * newline, after every tab, CR or LF inside a cell is turned into a space.
 */
#include "browser/copiedrows.h"

namespace {

QString cell(QString text) {
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return text;
}

QString line(const QStringList& cells) {
    QStringList cleaned;
    cleaned.reserve(cells.size());
    for (const QString& c : cells)
        cleaned << cell(c);
    return cleaned.join(QLatin1Char('\t'));
}

} // namespace

QString tabSeparatedRows(const QStringList& headings, const QVector<QStringList>& rows) {
    QString text = line(headings) + QLatin1Char('\n');
    for (const QStringList& row : rows)
        text += line(row) + QLatin1Char('\n');
    return text;
}
