#include "store/database.h"

#include "store/sqlite/opening.h"

#include <QAtomicInt>

namespace {

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("hemlun-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

Database::Database(ConnectionDescription description, QString connectionName)
    : m_description(std::move(description)), m_connectionName(std::move(connectionName)) {}

Database::~Database() {
    switch (m_description.backend) {
    case ConnectionDescription::Backend::Sqlite:
        sqlite::close(m_connectionName);
        break;
    }
}

QSqlDatabase Database::connection() const {
    return QSqlDatabase::database(m_connectionName, false);
}

Result<std::shared_ptr<Database>> Database::open(const ConnectionDescription& description) {
    std::shared_ptr<Database> database(new Database(description, nextConnectionName()));
    switch (description.backend) {
    case ConnectionDescription::Backend::Sqlite:
        if (Status s = sqlite::open(description.file, database->m_connectionName); !s)
            return s;
        break;
    }
    return database;
}
