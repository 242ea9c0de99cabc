/*
 * Sends reports to a printer, a PDF file or an image, with ReportRenderer painting each page and a
 * PageTransform mapping the page onto the device. Single reports go through paintAll. Sequences go
 * through paintSequence, which builds one renderer, re-points it at each report and sets the
 * device's page layout before each later report. For a sequence, the first report is fetched once
 * to set up the printer or PDF writer, then handed back by reusingFirst as index 0. pageLayoutOf
 * sizes every page exactly from the template, with zero margins.
 */
#include "report/reportoutput.h"

#include "report/reportrenderer.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>
#include <optional>

namespace report {
namespace {

// Returns false only when the device cannot start a new page. The first page needs no newPage
// because painter.begin() has already opened it.
bool paintAll(const Report& report, QPagedPaintDevice& device, QPainter& painter,
              const PageTransform& transform) {
    ReportRenderer renderer(report);
    const QTransform onDevice = transform.onDevice(device);
    for (int page = 0; page < renderer.pageCount(); ++page) {
        if (page > 0 && !device.newPage())
            return false;
        // Saving and restoring around each page keeps one page's transform from compounding onto
        // the next.
        painter.save();
        painter.setTransform(onDevice, true);
        renderer.paintPage(painter, page);
        painter.restore();
    }
    return true;
}

// The whole sequence on one device: the first report's page layout is the device's from the start,
// each later report's is set before its first page.
Status paintSequence(const ReportSequence& reports, QPagedPaintDevice& device, QPainter& painter,
                     const PageTransform& transform) {
    // Built from the first report fetched, then only re-pointed with setReport for later reports.
    std::optional<ReportRenderer> renderer;
    for (qint64 index = 0; index < reports.count; ++index) {
        const Result<Report> report = reports.reportAt(index);
        if (!report)
            return report.status();
        // The layout is set before newPage so that the new page takes the later report's size
        // rather than the previous one's.
        if (index > 0) {
            device.setPageLayout(pageLayoutOf(report->reportTemplate()));
            if (!device.newPage())
                return Status::failure(QStringLiteral("无法开始新的一页"));
        }
        if (!renderer)
            renderer.emplace(*report);
        else
            renderer->setReport(*report);
        // Computed per report, because the device's layout may have just changed.
        const QTransform onDevice = transform.onDevice(device);
        for (int page = 0; page < renderer->pageCount(); ++page) {
            if (page > 0 && !device.newPage())
                return Status::failure(QStringLiteral("无法开始新的一页"));
            painter.save();
            painter.setTransform(onDevice, true);
            renderer->paintPage(painter, page);
            painter.restore();
        }
        // Called once after each report's pages; with count 3, the first call gets (report, 1, 3).
        // Returning false stops the sequence with a Refused status.
        if (reports.progress && !reports.progress(*report, index + 1, reports.count))
            return Status::failure(ErrorKind::Refused, QStringLiteral("已取消"));
    }
    return Status::success();
}

} // namespace

QPageLayout pageLayoutOf(const ReportTemplate& tpl) {
    // ExactMatch: a custom stock such as 240 × 140 mm must not become the nearest standard sheet.
    const QPageSize size(tpl.pageSizeMm, QPageSize::Millimeter, tpl.title, QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter,
                       QMarginsF(0, 0, 0, 0));
}

// Full page with zero margins, so the transform's origin is the paper's corner rather than the
// printable area's.
void setUpPrinter(QPrinter& printer, const Report& report) {
    printer.setFullPage(true);
    const QPageLayout layout = pageLayoutOf(report.reportTemplate());
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (!report.reportTemplate().title.isEmpty())
        printer.setDocName(report.reportTemplate().title);
}

// Fails if the painter cannot end, a new page could not be started, or the printer reports an
// error. end() is still called after a painting failure.
Status printReport(const Report& report, QPrinter& printer, const PageTransform& transform) {
    setUpPrinter(printer, report);
    QPainter painter;
    if (!painter.begin(&printer))
        return Status::failure(QStringLiteral("打印机无法开始打印，请检查打印机是否可用。"));
    const bool ok = paintAll(report, printer, painter, transform);
    if (!painter.end() || !ok || printer.printerState() == QPrinter::Error)
        return Status::failure(QStringLiteral("打印过程中出错，打印可能不完整。"));
    return Status::success();
}

namespace {

Status paintPdf(const Report& report, QIODevice& out, const PageTransform& transform) {
    QPdfWriter pdf(&out);
    pdf.setCreator(QStringLiteral("Hemlun"));
    pdf.setTitle(report.reportTemplate().title);
    // 1200 dots per inch, so painter units on the PDF are 1/1200 inch.
    pdf.setResolution(1200);
    pdf.setPageLayout(pageLayoutOf(report.reportTemplate()));
    QPainter painter;
    if (!painter.begin(&pdf))
        return Status::failure(QStringLiteral("无法生成 PDF"));
    const bool ok = paintAll(report, pdf, painter, transform);
    if (!painter.end() || !ok)
        return Status::failure(QStringLiteral("无法生成 PDF"));
    return Status::success();
}

} // namespace

// Only the painting is defined here; outputfile::writeWith supplies the device to write into,
// according to `rules`.
Status writePdf(const Report& report, const QString& path, const outputfile::Rules& rules,
                const PageTransform& transform) {
    return outputfile::writeWith(path, rules,
                                 [&](QIODevice& out) { return paintPdf(report, out, transform); });
}

namespace {

// The first report of a sequence sets up the device before painting begins.
Result<Report> firstOf(const ReportSequence& reports) {
    // An empty or negative count fails with NotFound before any file or printer is touched.
    if (reports.count <= 0)
        return Status::failure(ErrorKind::NotFound, QStringLiteral("没有要打印的内容"));
    return reports.reportAt(0);
}

// Hands the first report, made once for the set-up, to the painting as the report at index 0.
ReportSequence reusingFirst(const ReportSequence& reports, const Report& first) {
    ReportSequence again = reports;
    // The lambda holds references to `reports` and `first`, so the returned sequence must not
    // outlive either of them.
    again.reportAt = [&reports, &first](qint64 index) -> Result<Report> {
        return index == 0 ? Result<Report>(first) : reports.reportAt(index);
    };
    return again;
}

} // namespace

Status writePdf(const ReportSequence& reports, const QString& path, const outputfile::Rules& rules,
                const PageTransform& transform) {
    const Result<Report> first = firstOf(reports);
    if (!first)
        return first.status();
    return outputfile::writeWith(path, rules, [&](QIODevice& out) -> Status {
        QPdfWriter pdf(&out);
        pdf.setCreator(QStringLiteral("Hemlun"));
        pdf.setTitle(first->reportTemplate().title);
        pdf.setResolution(1200);
        pdf.setPageLayout(pageLayoutOf(first->reportTemplate()));
        QPainter painter;
        if (!painter.begin(&pdf))
            return Status::failure(QStringLiteral("无法生成 PDF"));
        const Status painted = paintSequence(reusingFirst(reports, *first), pdf, painter, transform);
        // A failing end() only replaces a success; a painting failure is returned unchanged.
        if (!painter.end() && painted)
            return Status::failure(QStringLiteral("无法生成 PDF"));
        return painted;
    });
}

Status printReports(const ReportSequence& reports, QPrinter& printer, const PageTransform& transform) {
    const Result<Report> first = firstOf(reports);
    if (!first)
        return first.status();
    setUpPrinter(printer, *first);
    QPainter painter;
    if (!painter.begin(&printer))
        return Status::failure(QStringLiteral("打印机无法开始打印，请检查打印机是否可用。"));
    const Status painted = paintSequence(reusingFirst(reports, *first), printer, painter, transform);
    // The print run is aborted before the painter ends, and the painting's own status is returned
    // rather than a printer error.
    if (!painted) {
        printer.abort();
        painter.end();
        return painted;
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return Status::failure(QStringLiteral("打印过程中出错，打印可能不完整。"));
    return Status::success();
}

// Pixels are millimetres / 25.4 × dpi. For example, 210 × 297 mm at 96 dpi gives 794 × 1123 pixels
// and 3780 dots per metre. No PageTransform is applied here.
QImage renderPageImage(const Report& report, int page, double dpi) {
    const QSizeF mm = report.reportTemplate().pageSizeMm;
    QImage image(int(std::lround(mm.width() / 25.4 * dpi)), int(std::lround(mm.height() / 25.4 * dpi)),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    // The white fill is needed because a freshly constructed QImage holds uninitialised pixels.
    image.fill(Qt::white);
    QPainter painter(&image);
    ReportRenderer(report).paintPage(painter, page);
    return image;
}

} // namespace report
