/*
 * Opens one of the program's database files at the current schema. A file already at
 * schema::kVersion is opened where it lies. An older one is first copied into a temporary folder
 * owned by the returned SourceDatabase, and the copy is opened instead.
 */
#include "exchange/sourcedatabase.h"

#include "base/datafoldernames.h"
#include "exchange/filecopy.h"
#include "store/schema.h"

#include <QDir>

Result<std::shared_ptr<SourceDatabase>> openSource(const QString& file, int version) {
    auto source = std::make_shared<SourceDatabase>();
    QString readFrom = file;
    if (version < schema::kVersion) {
        source->scratch = std::make_unique<QTemporaryDir>();
        if (!source->scratch->isValid())
            return Status::failure(ErrorKind::Io,
                                   QStringLiteral("无法创建临时文件夹：") + source->scratch->errorString());
        readFrom = source->scratch->filePath(datafolder::kDatabaseFile);
        if (auto copied = filecopy::copy(file, readFrom); !copied)
            return Status::failure(ErrorKind::Io, copied.error());
    }
    Result<std::shared_ptr<Database>> db =
        Database::open(ConnectionDescription::sqliteFile(readFrom), Database::Creation::Never);
    // On failure the half-built source is dropped, and its QTemporaryDir takes the copy with it.
    if (!db)
        return Status::failure(ErrorKind::Io, db.error());
    source->db = *db;
    return source;
}
