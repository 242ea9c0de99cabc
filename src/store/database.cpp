#include "store/database.h"

#include "store/schema.h"
#include "store/sqlquery.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>

namespace {

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("hemlun-%1").arg(counter.fetchAndAddRelaxed(1));
}

Result<int> pragmaValue(QSqlDatabase db, const QString& name) {
    sql::Query query(db);
    if (Status s = sql::exec(query, QStringLiteral("PRAGMA ") + name); !s)
        return s;
    Result<QVariant> value = sql::single(query);
    if (!value)
        return value.status();
    return value->toInt();
}

Result<int> tableCount(QSqlDatabase db) {
    sql::Query query(db);
    if (Status s = sql::exec(query, QStringLiteral("SELECT count(*) FROM sqlite_master")); !s)
        return s;
    Result<QVariant> count = sql::single(query);
    if (!count)
        return count.status();
    return count->toInt();
}

QString notOursMessage(const QString& path) {
    return QStringLiteral("文件“%1”不是本软件的数据库，已拒绝打开，文件未作任何改动。").arg(path);
}

// Opens an existing file and decides whether it is ours, without writing to it.
Status checkExisting(QSqlDatabase db, const QString& path, bool* isEmpty, int* version) {
    Result<int> appId = pragmaValue(db, QStringLiteral("application_id"));
    if (!appId) // SQLite says "file is not a database" for anything that is not an SQLite file
        return Status::failure(notOursMessage(path));
    Result<int> tables = tableCount(db);
    if (!tables)
        return Status::failure(notOursMessage(path));
    *isEmpty = (*appId == 0 && *tables == 0);
    if (*isEmpty)
        return Status::success();
    if (*appId != schema::kApplicationId)
        return Status::failure(notOursMessage(path));
    Result<int> userVersion = pragmaValue(db, QStringLiteral("user_version"));
    if (!userVersion)
        return userVersion.status();
    if (*userVersion > schema::kVersion)
        return Status::failure(
            QStringLiteral("数据库“%1”由更新版本的软件创建，请升级本软件后再打开。").arg(path));
    *version = *userVersion;
    return Status::success();
}

} // namespace

Database::Database(QString path, QString connectionName)
    : m_path(std::move(path)), m_connectionName(std::move(connectionName)) {}

Database::~Database() {
    sql::dropPool(m_connectionName);
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Database::connection() const {
    return QSqlDatabase::database(m_connectionName, false);
}

Result<std::shared_ptr<Database>> Database::open(const QString& path) {
    const QFileInfo info(path);
    const bool existed = info.exists() && info.size() > 0;

    const QString name = nextConnectionName();
    std::shared_ptr<Database> database(new Database(path, name));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (!db.open())
        return Status::failure(QStringLiteral("无法打开数据库“%1”：%2").arg(path, db.lastError().text()));

    bool isEmpty = !existed;
    int version = 0;
    if (existed) {
        if (Status s = checkExisting(db, path, &isEmpty, &version); !s)
            return s;
    }
    if (isEmpty) {
        if (Status s = schema::create(db); !s)
            return Status::failure(QStringLiteral("无法创建数据库“%1”：%2").arg(path, s.error()));
    } else if (version < schema::kVersion) {
        if (Status s = schema::migrate(db, version); !s)
            return Status::failure(QStringLiteral("无法升级数据库“%1”：%2").arg(path, s.error()));
    }
    return database;
}
