#pragma once

// Scrolling a list to its end as the operator does with the scroll bar held down: every row is
// asked for its text in turn, as the view asks for the rows it passes, then the last screen is
// painted. Memory is what the process holds now (resident), to show that rows scrolled past are let go.

#include <QAbstractItemModel>
#include <QFile>
#include <QTreeView>
#include <unistd.h>

namespace bench {

inline void scrollToTheEnd(QTreeView* list) {
    QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row)
        model->index(row, 0).data();
    list->scrollToBottom();
    list->window()->grab();
}

inline double residentMegabytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1e6 : 0;
}

} // namespace bench
