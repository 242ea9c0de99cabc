#include "report/reportoutput.h"

#include "report/reportrenderer.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>

namespace report {
namespace {

bool paintAll(const Report& report, QPagedPaintDevice& device, QPainter& painter,
              const PageTransform& transform) {
    ReportRenderer renderer(report);
    const QTransform onDevice = transform.onDevice(device);
    for (int page = 0; page < renderer.pageCount(); ++page) {
        if (page > 0 && !device.newPage())
            return false;
        painter.save();
        painter.setTransform(onDevice, true);
        renderer.paintPage(painter, page);
        painter.restore();
    }
    return true;
}

} // namespace

QPageLayout pageLayoutOf(const ReportTemplate& tpl) {
    // ExactMatch: a custom stock such as 240 × 140 mm must not become the nearest standard sheet.
    const QPageSize size(tpl.pageSizeMm, QPageSize::Millimeter, tpl.title, QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter,
                       QMarginsF(0, 0, 0, 0));
}

void setUpPrinter(QPrinter& printer, const Report& report) {
    printer.setFullPage(true);
    const QPageLayout layout = pageLayoutOf(report.reportTemplate());
    printer.setPageSize(layout.pageSize());
    printer.setPageOrientation(layout.orientation());
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (!report.reportTemplate().title.isEmpty())
        printer.setDocName(report.reportTemplate().title);
}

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

Status writePdf(const Report& report, const QString& path, const outputfile::Rules& rules,
                const PageTransform& transform) {
    return outputfile::writeWith(path, rules,
                                 [&](QIODevice& out) { return paintPdf(report, out, transform); });
}

QImage renderPageImage(const Report& report, int page, double dpi) {
    const QSizeF mm = report.reportTemplate().pageSizeMm;
    QImage image(int(std::lround(mm.width() / 25.4 * dpi)), int(std::lround(mm.height() / 25.4 * dpi)),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    QPainter painter(&image);
    ReportRenderer(report).paintPage(painter, page);
    return image;
}

} // namespace report
