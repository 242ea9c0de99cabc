#pragma once

#include "pricing/linefields.h"
#include "store/invoicestore.h"

#include <QDialog>
#include <optional>

class QPushButton;

class LineEditDialog : public QDialog { // 开出商品信息修改
    Q_OBJECT
public:
    // Edits `line` as the main window's line list shows it; without a selected line the window
    // shows empty fields and cannot save. exec() returns Accepted when the line was stored together
    // with its invoice's new totals.
    LineEditDialog(const Database& db, std::optional<InvoiceLine> line, QWidget* parent = nullptr);

    // The invoice the line belongs to, for the main window to show again.
    const QString& invoiceNumber() const { return m_invoiceNumber; }
    // The row version the invoice was shown at: a save over another workstation's change since is
    // refused and the operator chooses to see theirs (重新载入) or keep editing (取消).
    void checkInvoiceVersion(qint64 rowVersion) { m_rowVersion = rowVersion; }

private:
    void save();

    InvoiceStore m_store;
    std::optional<qint64> m_lineId;
    std::optional<qint64> m_rowVersion;
    QString m_invoiceNumber;
    QLineEdit* m_name;
    QLineEdit* m_idField;
    QLineEdit* m_invoiceField;
    QPushButton* m_save = nullptr;
    LineFields m_fields;
};
