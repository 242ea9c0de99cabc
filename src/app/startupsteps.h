#pragma once

#include <QString>
#include <memory>

class Database;
class QWidget;

// The steps of a windowed start between the single-instance lock and the login window. Each tells
// the operator what stops it; false or null means the program ends, with every file as it was.
namespace startup {

// Opens the database the windows work on. Refuses a database or folder that cannot be written
// (said now, not at the first save that fails) and anything Database::open refuses.
std::shared_ptr<Database> openDatabase(const QString& path, QWidget* parent = nullptr);

// Makes sure someone can log in: with no account the operator creates the first one; when no
// stored account can ever log in, says so and offers to create a new one, keeping the old rows
// marked unusable.
bool ensureLoginPossible(const Database& db, QWidget* parent = nullptr);

} // namespace startup
