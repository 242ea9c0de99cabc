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
    setTemplate(std::move(tpl.value()));
    return Status::success();
}

Status Report::save(const QString& path) const {
    return writeTemplateFile(path, m_template);
}

void Report::setTemplate(ReportTemplate tpl) {
    m_template = std::move(tpl);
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
    return &m_template.items[index];
}

const ReportItem* Report::findItem(const QString& name) const {
    const int index = m_template.indexOf(name);
    return index < 0 ? nullptr : &m_template.items.at(index);
}

ReportItem* Report::textItem(const QString& name) {
    ReportItem* it = item(name);
    if (it && it->kind != ItemKind::Text && it->kind != ItemKind::Memo && it->kind != ItemKind::Label) {
        if (!m_wrongKind.contains(name))
            m_wrongKind.append(name);
        return nullptr;
    }
    return it;
}

bool Report::setText(const QString& name, const QString& text) {
    ReportItem* it = textItem(name);
    if (it)
        it->text = text;
    return it;
}

bool Report::setFontName(const QString& name, const QString& family) {
    ReportItem* it = textItem(name);
    if (it)
        it->font.family = family;
    return it;
}

bool Report::setVisible(const QString& name, bool visible) {
    ReportItem* it = item(name);
    if (it)
        it->visible = visible;
    return it;
}

bool Report::setBarcodeText(const QString& name, const QString& text) {
    ReportItem* it = item(name);
    if (it && it->kind != ItemKind::Barcode) {
        if (!m_wrongKind.contains(name))
            m_wrongKind.append(name);
        return false;
    }
    if (it)
        it->text = text;
    return it;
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
    return int((m_rows.size() + perPage - 1) / perPage);
}

void Report::warn(const QString& warning) const {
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
