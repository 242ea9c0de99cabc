/*
 * Implements Report, which holds a template, the detail rows and the names gathered while a job
 * fills the template. Every setter goes through filledAs, which collects the items filled under a
 * name, and fill, which changes the ones whose kind accepts the change. Names with no item are
 * kept in m_missing and names whose items refuse the change in m_wrongKind; replacing the template
 * clears both lists. Warnings are collected once each.
 */
#include "report/report.h"

#include "report/fontresolver.h"
#include "report/templatefile.h"

namespace report {

QString installedFamily(const QString& family) {
    return resolveFamily(family).family;
}

Report::Report() = default;

Report::Report(ReportTemplate tpl) : m_template(std::move(tpl)) {}

Status Report::load(const QString& path) {
    Result<ReportTemplate> tpl = readTemplateFile(path);
    if (!tpl)
        return tpl.status();
    // Reached only after a successful read, so a failed load leaves the template and the recorded
    // names as they were.
    setTemplate(std::move(tpl.value()));
    return Status::success();
}

Status Report::save(const QString& path) const {
    return writeTemplateFile(path, m_template);
}

void Report::setTemplate(ReportTemplate tpl) {
    m_template = std::move(tpl);
    // The recorded names describe the old template, so they go with it; warnings are kept.
    m_missing.clear();
    m_wrongKind.clear();
}

ReportItem* Report::item(const QString& name) {
    const int index = m_template.indexOf(name);
    if (index < 0) {
        if (!m_missing.contains(name))
            m_missing.append(name);
        return nullptr;
    }
    // Points into the template's item vector, so it is valid only until the template is replaced.
    return &m_template.items[index];
}

const ReportItem* Report::findItem(const QString& name) const {
    const int index = m_template.indexOf(name);
    return index < 0 ? nullptr : &m_template.items.at(index);
}

QVector<ReportItem*> Report::filledAs(const QString& name) {
    QVector<ReportItem*> found;
    for (ReportItem& it : m_template.items) {
        if (it.filledAs() == name)
            found.append(&it);
    }
    // A name is recorded as missing only when no item at all is filled as it; each name is
    // recorded once.
    if (found.isEmpty() && !m_missing.contains(name))
        m_missing.append(name);
    return found;
}

bool Report::fill(const QString& name, const std::function<bool(const ReportItem&)>& takes,
                  const std::function<void(ReportItem&)>& change) {
    bool filled = false;
    // When items exist but none takes the change, the result is false and the name goes only into
    // wrongKindItems().
    for (ReportItem* it : filledAs(name)) {
        if (!takes(*it)) {
            if (!m_wrongKind.contains(name))
                m_wrongKind.append(name);
            continue;
        }
        change(*it);
        filled = true;
    }
    return filled;
}

namespace {

bool holdsText(const ReportItem& it) {
    return it.kind == ItemKind::Text || it.kind == ItemKind::Memo || it.kind == ItemKind::Label;
}

} // namespace

bool Report::setText(const QString& name, const QString& text) {
    return fill(name, holdsText, [&text](ReportItem& it) { it.text = text; });
}

bool Report::setFontName(const QString& name, const QString& family) {
    return fill(name, holdsText, [&family](ReportItem& it) { it.font.family = family; });
}

bool Report::setVisible(const QString& name, bool visible) {
    // Any kind may be hidden, so this never records a wrong kind.
    return fill(name, [](const ReportItem&) { return true; }, [visible](ReportItem& it) { it.visible = visible; });
}

bool Report::setBarcodeText(const QString& name, const QString& text) {
    return fill(name, [](const ReportItem& it) { return it.kind == ItemKind::Barcode; },
                [&text](ReportItem& it) { it.text = text; });
}

void Report::setDetailRows(QVector<DetailRow> rows) {
    m_rows = std::move(rows);
}

int Report::pageCount() const {
    if (!m_template.detail || m_rows.isEmpty())
        return 1;
    const int perPage = m_template.detail->rowsPerPage();
    if (perPage <= 0)
        return 1;
    // Rounds up: 25 rows at 10 per page give (25 + 9) / 10 = 3 pages.
    return int((m_rows.size() + perPage - 1) / perPage);
}

void Report::warn(const QString& warning) const {
    // A repeated text is dropped before the handler, so each distinct warning reaches it once.
    if (m_warnings.contains(warning))
        return;
    m_warnings.append(warning);
    if (m_warningHandler)
        m_warningHandler(warning);
}

QStringList Report::warnings() const {
    return m_warnings;
}

} // namespace report
