#pragma once

#include <QSqlDatabase>
#include <memory>

class ImportWriter;

namespace postgresql {

// The server's writer of an import's rows: kept and sent in batches with COPY.
std::unique_ptr<ImportWriter> importWriter(const QSqlDatabase& db);

} // namespace postgresql
