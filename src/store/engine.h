#pragma once

#include "base/result.h"
#include "store/rawvalue.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <string_view>
#include <vector>

class QSqlDriver;
class SqlDialect;

namespace sql {
enum class Step;
}

// One statement as an engine runs it: bound, run, its rows stepped and read in place. Made by the
// engine of a connection and handed back to it when the query that ran it is done, so the engine
// may keep it prepared for the next run of the same text.
class EngineStatement {
public:
    virtual ~EngineStatement() = default;

    // Binds `values` positionally and runs the statement; its first row, if any, is then ready for
    // next(). Runs it anew when it ran before.
    virtual Status run(const QVariantList& values) = 0;
    // The same with UTF-8 texts, bound without a conversion per value; they need to live only for
    // the call.
    virtual Status runTexts(const std::vector<std::string_view>& values) = 0;
    // Steps onto the next row; a failed step puts the engine's message in `failure`.
    virtual sql::Step next(Status& failure) = 0;
    virtual QVariant value(int column) const = 0;
    virtual RawValue raw(int column) const = 0;
    // Rows the last run changed.
    virtual int changes() const = 0;
    // The key the last INSERT on the connection gave its row.
    virtual QVariant lastInsertId() const = 0;
};

// Stops, from any thread, the statement running on a connection, as long as the connection stays
// open.
class StatementStop {
public:
    virtual ~StatementStop() = default;
    virtual void stop() = 0;
};

// The storage engine of one connection: everything that differs between the embedded file and a
// database server, so that the rest of the store never asks which one it runs on. Each engine
// lives in its own folder (sqlite/, postgres/). The engine belongs to the connection (a child of
// its Qt driver): it is made with the connection's first use and goes with it, keeping what the
// engine holds per connection (prepared statements, the server's session).
class Engine : public QObject {
    Q_OBJECT
public:
    // The engine of `db`'s connection, made on first use; null when the connection is not open on
    // a driver of ours.
    static Engine* of(const QSqlDatabase& db);

    // A statement of `text`, prepared on the connection (or kept from an earlier run), for one
    // query to run until it gives it back.
    virtual Result<EngineStatement*> take(const QString& text) = 0;
    virtual void giveBack(EngineStatement* statement) = 0;
    // Forgets the prepared statements before the connection closes.
    virtual void closing() = 0;

    // What a stop from another thread needs to end the statement running on the connection now.
    virtual std::unique_ptr<StatementStop> stopper() = 0;

    virtual const SqlDialect& dialect() const = 0;

protected:
    explicit Engine(QSqlDriver* driver);
};

namespace engines {

// Each engine's own, defined in its folder: an engine made for a connection of its driver, or null
// when the driver is another engine's.
Engine* attachEmbedded(QSqlDriver* driver);
Engine* attachServer(QSqlDriver* driver);
const SqlDialect& embeddedDialect();

} // namespace engines
