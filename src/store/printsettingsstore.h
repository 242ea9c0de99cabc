#pragma once

#include "store/database.h"
#include "store/records.h"

#include <QVector>

// The print option string (打印选项) and the list of template folders (模板路径).
class PrintSettingsStore {
public:
    explicit PrintSettingsStore(const Database& db) : m_db(db.connection()) {}

    // The option string of the first row; empty text when the table is empty.
    Result<QString> optionString() const;
    // Writes the option string into every row (a table left empty gets one row).
    Status setOptionString(const QString& value);

    // The template folders in order of entry.
    Result<QVector<TemplateFolder>> folders() const;
    // The name of the selected folder (the last one marked, as the list shows it); empty if none.
    Result<QString> selectedFolder() const;
    Status addFolder(const QString& name);
    // Removes the folder's row; when it was the selected one, the default folder becomes selected.
    Status removeFolder(const QString& name, const QString& defaultFolder);
    // Marks `name` as the only selected folder.
    Status selectFolder(const QString& name);

private:
    QSqlDatabase m_db;
};
