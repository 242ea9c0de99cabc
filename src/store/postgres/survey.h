#pragma once

#include "base/result.h"
#include "store/schema.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>

namespace postgresql {

// What opening a database of ours needs to know of it, asked of the server in one statement: the
// network between a workstation and its server makes each further statement cost a round trip.
struct Survey {
    int version = 0;                        // of our schema (0 when unreadable)
    QHash<QString, QStringList> columns;    // table → its columns, for each table of the schema
    QVector<schema::ForeignObject> foreign; // the triggers, views and rules the program did not make
    int guards = 0;                         // how many of the server's own rules stand (guards.h)
};

// Asks it, and moves every key sequence that stands behind its table's keys forward on the way
// (sequences.h). Fails, writing nothing, when the database is no complete one of ours (its version
// table or one of our tables missing): the opening then looks at it step by step.
Result<Survey> survey(QSqlDatabase db);

} // namespace postgresql
