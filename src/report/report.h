#pragma once

#include "base/result.h"
#include "report/reporttemplate.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// One report: a loaded template and what a job has put into it. Jobs reach items by exact name;
// a name the template lacks is remembered so that the caller can decide what to tell the operator.
namespace report {

// The installed face that prints for `family` as a template names it (the stock's number faces and
// the usual Chinese faces are replaced by look-alikes when not installed): for showing a sample.
QString installedFamily(const QString& family);

// One row of a detail band: field name → text as it is to be printed.
using DetailRow = QHash<QString, QString>;
using WarningHandler = std::function<void(const QString& warning)>;

class Report {
public:
    Report();
    explicit Report(ReportTemplate tpl);

    // Replaces the template with the one in `path` only when the whole file is sound; otherwise
    // the report keeps what it held and the failure names the file and the fault.
    Status load(const QString& path);
    Status save(const QString& path) const;

    const ReportTemplate& reportTemplate() const { return m_template; }
    void setTemplate(ReportTemplate tpl);

    // The item called `name`, or nullptr when the template has none (the name is then recorded in
    // missingItems()).
    ReportItem* item(const QString& name);
    // Looks an item up without recording anything.
    const ReportItem* findItem(const QString& name) const;

    // Each changes the item called `name` and every copy of it filled as it, and returns false when
    // there is none or none of a kind that can take the operation.
    bool setText(const QString& name, const QString& text);        // text, memo, label
    bool setFontName(const QString& name, const QString& family);  // text, memo, label
    bool setVisible(const QString& name, bool visible);            // any item
    bool setBarcodeText(const QString& name, const QString& text); // barcode

    // The rows of the detail band, printed in this order; the caller has them from its store.
    void setDetailRows(QVector<DetailRow> rows);
    const QVector<DetailRow>& detailRows() const { return m_rows; }

    int pageCount() const;

    QStringList missingItems() const { return m_missing; }
    QStringList wrongKindItems() const { return m_wrongKind; }

    // Receives warnings such as a font face that is not installed and was replaced; each distinct
    // warning is passed once.
    void setWarningHandler(WarningHandler handler) { m_warningHandler = std::move(handler); }
    void warn(const QString& warning) const;
    QStringList warnings() const;

private:
    // Every item filled in under `name` (the item of that name and its copies); none records the
    // name in missingItems().
    QVector<ReportItem*> filledAs(const QString& name);
    // Changes each of them that `takes`; one that does not records the name in wrongKindItems().
    bool fill(const QString& name, const std::function<bool(const ReportItem&)>& takes,
              const std::function<void(ReportItem&)>& change);

    ReportTemplate m_template;
    QVector<DetailRow> m_rows;
    QStringList m_missing;
    QStringList m_wrongKind;
    WarningHandler m_warningHandler;
    // Warnings arise while painting, which does not change the report itself.
    mutable QStringList m_warnings;
};

} // namespace report
