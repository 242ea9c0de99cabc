/*
 * Keeps the print option string and the template folder list in two tables. Reads are single
 * queries ordered by the dialect's entryOrder() expression. Multi-step writes run inside a
 * Transaction and return before commit() at the first failed step. The selected folder is the row
 * whose flag column holds the text '1'.
 */
#include "store/printsettingsstore.h"

#include "store/recordfields.h"
#include "store/sqldialect.h"
#include "store/sqlquery.h"
#include "store/transaction.h"

Result<QString> PrintSettingsStore::optionString() const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT 打印选项 FROM 打印选项 ORDER BY %1 LIMIT 1")
                                    .arg(dialectOf(m_db).entryOrder()));
        !s)
        return s;
    // firstRow gives an empty optional when no row came back, and value_or turns that into empty
    // text.
    Result<std::optional<QString>> text = sql::firstRow(q, records::onlyText);
    if (!text)
        return text.status();
    return text->value_or(QString());
}

Status PrintSettingsStore::setOptionString(const QString& value) {
    Transaction tx(m_db);
    if (!tx.started())
        return Status::failure(tx.error());
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("UPDATE 打印选项 SET 打印选项 = ?"), {value}); !s)
        return s;
    // No row is updated only when the table is empty, so the first write inserts the single row;
    // when rows exist, every one of them gets the value.
    if (q.numRowsAffected() == 0) {
        if (Status s = sql::exec(q, QStringLiteral("INSERT INTO 打印选项(打印选项) VALUES(?)"), {value}); !s)
            return s;
    }
    return tx.commit();
}

Result<QVector<TemplateFolder>> PrintSettingsStore::folders() const {
    sql::Query q(m_db);
    if (Status s = sql::exec(q, QStringLiteral("SELECT %1 FROM 模板路径 ORDER BY %2")
                                    .arg(records::templateFolder().list(), dialectOf(m_db).entryOrder()));
        !s)
        return s;
    return sql::rows(q, [](const sql::Query& r) { return records::templateFolder().read(r); });
}

Result<QString> PrintSettingsStore::selectedFolder() const {
    sql::Query q(m_db);
    if (Status s = sql::exec(
            q, QStringLiteral("SELECT 模板名称 FROM 模板路径 WHERE 是否选择 = '1' ORDER BY %1 LIMIT 1")
                   .arg(dialectOf(m_db).entryOrder()));
        !s)
        return s;
    Result<std::optional<QString>> text = sql::firstRow(q, records::onlyText);
    if (!text)
        return text.status();
    return text->value_or(QString());
}

Status PrintSettingsStore::addFolder(const QString& name) {
    sql::Query q(m_db);
    // A new folder starts unmarked.
    return sql::exec(q, QStringLiteral("INSERT INTO 模板路径(模板名称,是否选择) VALUES(?,'0')"), {name});
}

Status PrintSettingsStore::removeFolder(const QString& name, const QString& defaultFolder) {
    Transaction tx(m_db);
    if (!tx.started())
        return Status::failure(tx.error());
    sql::Query q(m_db);
    if (Status s = sql::exec(
            q, QStringLiteral("SELECT 1 FROM 模板路径 WHERE 模板名称 = ? AND 是否选择 = '1'"), {name});
        !s)
        return s;
    // Whether the folder is the marked one must be known before the delete, because its row is
    // gone afterwards.
    Result<bool> wasSelected = sql::hasRow(q);
    if (!wasSelected)
        return wasSelected.status();
    // The default is marked while the removed row still stands, and the delete then drops the old
    // mark with that row. If defaultFolder equals name, or names no row, nothing stays marked.
    if (*wasSelected) {
        if (Status s = sql::exec(q, QStringLiteral("UPDATE 模板路径 SET 是否选择 = '1' WHERE 模板名称 = ?"),
                                 {defaultFolder});
            !s)
            return s;
    }
    if (Status s = sql::exec(q, QStringLiteral("DELETE FROM 模板路径 WHERE 模板名称 = ?"), {name}); !s)
        return s;
    return tx.commit();
}

Status PrintSettingsStore::selectFolder(const QString& name) {
    Transaction tx(m_db);
    if (!tx.started())
        return Status::failure(tx.error());
    sql::Query q(m_db);
    // Marking `name` first and then clearing all others leaves exactly one mark when `name`
    // exists; with an unknown name, the second update clears every mark.
    if (Status s =
            sql::exec(q, QStringLiteral("UPDATE 模板路径 SET 是否选择 = '1' WHERE 模板名称 = ?"), {name});
        !s)
        return s;
    if (Status s =
            sql::exec(q, QStringLiteral("UPDATE 模板路径 SET 是否选择 = '0' WHERE 模板名称 <> ?"), {name});
        !s)
        return s;
    return tx.commit();
}
