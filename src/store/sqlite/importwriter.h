#pragma once

#include <QSqlDatabase>
#include <memory>

class ImportWriter;

namespace sqlite {

// The embedded engine's writer of an import's rows: each row written as it comes.
std::unique_ptr<ImportWriter> importWriter(const QSqlDatabase& db);

} // namespace sqlite
