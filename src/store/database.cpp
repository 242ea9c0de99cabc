#include "store/database.h"

#include "store/postgres/changes.h"
#include "store/postgres/opening.h"
#include "store/postgres/schema.h"
#include "store/schema.h"
#include "store/sqlite/changes.h"
#include "store/sqlite/opening.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>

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
    case ConnectionDescription::Backend::Postgresql:
        postgresql::close(m_connectionName);
        break;
    }
}

QSqlDatabase Database::connection() const {
    return QSqlDatabase::database(m_connectionName, false);
}

Result<std::shared_ptr<Database>> Database::open(const ConnectionDescription& description,
                                                 Creation creation) {
    return open(description, creation, LockWait{});
}

Result<std::shared_ptr<Database>> Database::open(const ConnectionDescription& description, Creation creation,
                                                 const LockWait& wait, ForeignObjects foreign) {
    const bool refuseForeign = foreign == ForeignObjects::Refuse;
    std::shared_ptr<Database> database(new Database(description, nextConnectionName()));
    switch (description.backend) {
    case ConnectionDescription::Backend::Sqlite: {
        const bool missing = !QFileInfo::exists(description.file);
        if (missing && creation == Creation::Never)
            return Status::failure(
                ErrorKind::NotFound,
                QStringLiteral("数据库“%1”不存在。").arg(QDir::toNativeSeparators(description.file)));
        if (Status s =
                sqlite::open(description.file, database->m_connectionName, wait.timeoutMs, wait.stillWanted,
                             refuseForeign);
            !s)
            return s;
        database->m_created = missing;
        break;
    }
    case ConnectionDescription::Backend::Postgresql: {
        Result<postgresql::Opened> opened =
            postgresql::open(description, database->m_connectionName, creation == Creation::IfMissing);
        if (!opened)
            return opened.status();
        database->m_created = opened->created;
        if (refuseForeign) {
            Result<QVector<schema::ForeignObject>> found =
                opened->foreign ? Result<QVector<schema::ForeignObject>>(*opened->foreign)
                                : schema::foreignObjects(database->connection());
            if (!found)
                return Status::failure(QStringLiteral("无法读取数据库“%1”的结构：%2")
                                           .arg(description.where(), found.error()));
            if (!found->isEmpty())
                return Status::failure(ErrorKind::Refused,
                                       QStringLiteral("数据库“%1”%2，已拒绝打开。请删除它们或从备份恢复数据库。")
                                           .arg(description.where(), schema::foreignObjectsText(*found)));
        }
        break;
    }
    }
    return database;
}

bool Database::inClearOverNetwork() const {
    return m_description.backend == ConnectionDescription::Backend::Postgresql && !m_description.onThisComputer() &&
           !postgresql::usesTls(connection());
}

bool Database::wantsPassword(const Status& failure) {
    return postgresql::wantsPassword(failure);
}

bool Database::passwordRefused(const Status& failure) {
    return postgresql::passwordRefused(failure);
}

Result<int> Database::schemaVersion() const {
    switch (m_description.backend) {
    case ConnectionDescription::Backend::Sqlite:
        return sqlite::schemaVersion(connection());
    case ConnectionDescription::Backend::Postgresql: {
        Result<postgresql::Found> found = postgresql::inspect(connection());
        if (!found)
            return found.status();
        return found->version;
    }
    }
    return 0;
}

Result<qint64> Database::changeMark() const {
    switch (m_description.backend) {
    case ConnectionDescription::Backend::Sqlite:
        return sqlite::changeMark(connection());
    case ConnectionDescription::Backend::Postgresql:
        return postgresql::changeMark(connection());
    }
    return 0;
}
