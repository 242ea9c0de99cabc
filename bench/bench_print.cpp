// Printing speed: one invoice to PDF, and a sales list of 1,000 lines to PDF, with the time per
// page; then the invoice page with the form artwork against the same page without it, in CPU time,
// the two taken in turn so that a busy machine slows both alike, and beside it the artwork drawn as
// an image rendered once. Pass a folder to keep the PDFs (for looking at them); otherwise they go
// to a temporary one.
#include "benchtiming.h"
#include "generator.h"

#include "printing/listfill.h"
#include "printing/printjobs.h"
#include "report/reportoutput.h"
#include "report/reportrenderer.h"
#include "resources/seedresources.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

using namespace printing;

namespace {

InvoicePrintData sampleInvoice(int lineCount) {
    InvoicePrintData d;
    d.invoiceNumber = QStringLiteral("00012345");
    d.areaCode = QStringLiteral("4400123456");
    d.checkCode = QStringLiteral("01234567890123456789");
    d.invoiceDate = QDate(2024, 5, 9);
    d.buyerName = QStringLiteral("广州市天河区示例贸易有限公司");
    d.buyerTaxId = QStringLiteral("91440101MA59ABCD1X");
    d.buyerAddressPhone = QStringLiteral("广州市天河区体育西路 100 号 020-12345678");
    d.buyerBank = QStringLiteral("中国工商银行广州天河支行 3602000109000123456");
    d.cipher = {QStringLiteral("03*-+<4/78>12*9-0+<>31"), QStringLiteral("5<>+-*/0123456789<>+-*"),
                QStringLiteral("98/*-+76<>5432-+10*/<>9"), QStringLiteral("4+-*/<7>0123>>89+-*/<6")};
    d.totalNet = QStringLiteral("1282.05");
    d.totalTax = QStringLiteral("217.95");
    d.total = QStringLiteral("1500.00");
    d.totalInWords = QStringLiteral("壹仟伍佰元整");
    d.sellerName = QStringLiteral("深圳市示例科技有限公司");
    d.sellerTaxId = QStringLiteral("91440300MA5FXYZ12K");
    d.sellerAddressPhone = QStringLiteral("深圳市南山区科技园南区 8 栋 0755-87654321");
    d.sellerBank = QStringLiteral("招商银行深圳科技园支行 755912345610201");
    d.remarks = {QStringLiteral("合同号：HT-2024-0509"), QStringLiteral("送货地址：广州天河仓"), QString(),
                 QString()};
    d.payee = QStringLiteral("张三");
    d.reviewer = QStringLiteral("李四");
    d.drawer = QStringLiteral("王五");
    d.version = hemlun::CipherVersion::V84;
    for (int i = 0; i < lineCount; ++i) {
        InvoicePrintLine line;
        line.goodsName = QStringLiteral("办公用品%1号").arg(i + 1);
        line.specModel = QStringLiteral("A4-%1").arg(70 + i % 10);
        line.unit = QStringLiteral("箱");
        line.quantity = QString::number(1 + i % 9);
        line.unitPrice = QStringLiteral("142.45");
        line.amount = QStringLiteral("%1.05").arg(142 * (1 + i % 9));
        line.taxRate = QStringLiteral("0.17");
        line.tax = QStringLiteral("24.22");
        d.lines.append(line);
    }
    return d;
}

QVector<report::DetailRow> storedLines(const InvoicePrintData& d) {
    QVector<report::DetailRow> rows;
    for (const auto& l : d.lines)
        rows.append(printing::storedLineOf(l));
    return rows;
}

bool timePdf(const char* what, const Result<printing::PrintJob>& job, const QString& path, int rounds) {
    if (!job.ok()) {
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(job.error()));
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        if (Status s = report::writePdf(job->report, path, {}); !s) {
            std::fprintf(stderr, "%s: %s\n", what, qPrintable(s.error()));
            return false;
        }
    }
    const double ms = timer.nsecsElapsed() / 1e6 / rounds;
    const int pages = job->report.pageCount();
    std::printf("%-34s %4d page(s)  %9.1f ms per document  %7.2f ms per page\n", what, pages, ms, ms / pages);
    return true;
}

// The other way to draw the artwork, kept here for comparison: rendered once into an image at print
// resolution, then drawn under the values on every page. Qt's PDF writer stores such an image
// compressed as JPEG.
bool artworkAsImage(const PrintJob& without, const QString& out) {
    report::Report withArtwork;
    withArtwork.load(without.templatePath);
    const report::ReportItem* artwork = withArtwork.findItem(QStringLiteral("背景"));
    if (!artwork)
        return false;
    const QSizeF pageMm = without.report.reportTemplate().pageSizeMm;
    const QString path = out + QStringLiteral("/invoice-artwork-image.pdf");
    for (const double dpi : {150.0, 300.0}) {
        const double startCpu = double(std::clock()) / CLOCKS_PER_SEC * 1e3;
        QImage image(int(pageMm.width() / 25.4 * dpi), int(pageMm.height() / 25.4 * dpi),
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            QSvgRenderer(artwork->pictureData).render(&painter);
        }
        const double renderedOnce = double(std::clock()) / CLOCKS_PER_SEC * 1e3 - startCpu;
        const auto page = [&] {
            QPdfWriter pdf(path);
            pdf.setResolution(1200);
            pdf.setPageLayout(report::pageLayoutOf(without.report.reportTemplate()));
            QPainter painter(&pdf);
            painter.drawImage(QRectF(0, 0, pdf.width(), pdf.height()), image);
            report::ReportRenderer(without.report).paintPage(painter, 0);
        };
        bool plainWritten = true;
        const auto figures = bench::cpuMillisSideBySide(9, page, [&] {
            plainWritten =
                plainWritten && report::writePdf(without.report, out + QStringLiteral("/plain.pdf"), {}).ok();
        });
        const QString name = QStringLiteral("  artwork as a %1 dpi image").arg(dpi);
        bench::reportCpu(qPrintable(name), figures, "without artwork");
        std::printf("    rendered once in %.1f ms CPU; PDF %.1f KB\n", renderedOnce,
                    QFileInfo(path).size() / 1024.0);
        if (!plainWritten)
            return false;
    }
    return true;
}

// The invoice page with the artwork against the same page without it, each a fresh document as
// one print command writes it.
bool artworkRatio(InvoicePrintData invoice, const PrintFlags& flags, const QString& folder,
                  const QString& out) {
    invoice.printBackground = true;
    const auto withArtwork = InvoicePrintJob::build(invoice, flags, folder, InvoiceJobKind::PrintOne);
    invoice.printBackground = false;
    const auto without = InvoicePrintJob::build(invoice, flags, folder, InvoiceJobKind::PrintOne);
    if (!withArtwork.ok() || !without.ok())
        return false;
    const QString artworkPdf = out + QStringLiteral("/invoice-artwork.pdf");
    const QString plainPdf = out + QStringLiteral("/invoice-plain.pdf");
    bool written = true;
    const auto pdf = [&](const PrintJob& job, const QString& path) {
        written = written && report::writePdf(job.report, path, {}).ok();
    };
    bench::reportCpu("invoice page with the form artwork",
                     bench::cpuMillisSideBySide(
                         15, [&] { pdf(*withArtwork, artworkPdf); }, [&] { pdf(*without, plainPdf); }),
                     "without artwork");
    std::printf("  PDF with the artwork %.1f KB, without %.1f KB\n", QFileInfo(artworkPdf).size() / 1024.0,
                QFileInfo(plainPdf).size() / 1024.0);
    return written && artworkAsImage(*without, out);
}

// CPU milliseconds of the finished child processes so far.
double childrenCpuMillis() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The print command as the operator runs it, a program of its own each time, with --background
// against the same command without it, in turn; medians of the commands' CPU time.
bool wholeCommandRatio(const QString& home, const QString& out) {
    const QString number = benchInvoiceNumber(1);
    const auto command = [&](bool background) {
        QStringList arguments{QStringLiteral("--home"),
                              home,
                              QStringLiteral("print"),
                              QStringLiteral("invoice"),
                              number,
                              QStringLiteral("--pdf"),
                              out + (background ? QStringLiteral("/command-artwork.pdf")
                                                : QStringLiteral("/command-plain.pdf"))};
        if (background)
            arguments << QStringLiteral("--background");
        const double before = childrenCpuMillis();
        QProcess program;
        program.start(QStringLiteral(HEMLUN_PROGRAM), arguments);
        const bool ok = program.waitForFinished(60000) && program.exitStatus() == QProcess::NormalExit &&
                        program.exitCode() == 0;
        if (!ok)
            std::fprintf(stderr, "print command: %s\n", program.readAllStandardError().constData());
        return ok ? childrenCpuMillis() - before : -1.0;
    };
    std::vector<double> with;
    std::vector<double> without;
    for (int round = 0; round < 11; ++round) { // the first round warms the caches
        const double a = command(true);
        const double b = command(false);
        if (a < 0 || b < 0)
            return false;
        if (round > 0) {
            with.push_back(a);
            without.push_back(b);
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    bench::reportCpu("print invoice --pdf --background", {median(with), median(without)},
                     "without --background");
    return true;
}

// A hundred stored invoices printed by one command into one PDF, against the page alone written a
// hundred times in this process (template loaded and invoice read beforehand): what the batch adds
// to the pages themselves is the program's start, the reading of each invoice and the filling.
bool batchCommandRatio(const QString& home, const QString& out) {
    constexpr int kInvoices = 100;
    const QStringList arguments{QStringLiteral("--home"),        home,
                                QStringLiteral("print"),         QStringLiteral("invoices"),
                                QStringLiteral("--from-number"), benchInvoiceNumber(1),
                                QStringLiteral("--to-number"),   benchInvoiceNumber(kInvoices),
                                QStringLiteral("--pdf"),         out + QStringLiteral("/batch.pdf")};
    const auto command = [&] {
        const double before = childrenCpuMillis();
        QProcess program;
        program.start(QStringLiteral(HEMLUN_PROGRAM), arguments);
        const bool ok = program.waitForFinished(120000) && program.exitStatus() == QProcess::NormalExit &&
                        program.exitCode() == 0;
        if (!ok)
            std::fprintf(stderr, "print invoices: %s\n", program.readAllStandardError().constData());
        return ok ? childrenCpuMillis() - before : -1.0;
    };

    PrintFlags flags(12, true);
    flags[OptCheckCodeTwoLines] = false;
    const auto page = InvoicePrintJob::build(sampleInvoice(5), flags, seedTemplateFolder(), InvoiceJobKind::PrintOne);
    if (!page.ok())
        return false;
    const QString pagePdf = out + QStringLiteral("/page-alone.pdf");
    const auto pagesAlone = [&] {
        timespec start{}, end{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
        for (int i = 0; i < kInvoices; ++i)
            report::writePdf(page->report, pagePdf, {});
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
        return (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6;
    };
    std::vector<double> batch;
    std::vector<double> alone;
    for (int round = 0; round < 6; ++round) { // the first round warms the caches
        const double a = command();
        const double b = pagesAlone();
        if (a < 0)
            return false;
        if (round > 0) {
            batch.push_back(a);
            alone.push_back(b);
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    bench::reportCpu("print invoices, 100 in one command", {median(batch), median(alone)},
                     "100 x the page alone");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QTemporaryDir temp;
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    const QString folder = seedTemplateFolder();

    PrintFlags flags(12, true);
    flags[OptCheckCodeTwoLines] = false;
    InvoicePrintData invoice = sampleInvoice(5);
    invoice.printBackground = true;

    bool ok = timePdf("invoice 84, background, to PDF",
                      InvoicePrintJob::build(invoice, flags, folder, InvoiceJobKind::PrintOne),
                      out + QStringLiteral("/invoice.pdf"), 20);
    invoice.printBackground = false;
    ok = ok && timePdf("invoice 84, values only, to PDF",
                       InvoicePrintJob::build(invoice, flags, folder, InvoiceJobKind::PrintOne),
                       out + QStringLiteral("/invoice-values.pdf"), 20);
    const InvoicePrintData big = sampleInvoice(1000);
    ok =
        ok && timePdf("sales list of 1,000 lines, to PDF", ListPrintJob::build(big, storedLines(big), folder),
                      out + QStringLiteral("/list.pdf"), 3);
    ok = ok && artworkRatio(sampleInvoice(5), flags, folder, out);

    // The whole command on the generated database (the folder given as the second argument).
    const QString home =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::temp().filePath(QStringLiteral("hemlun-bench"));
    ok = ok && !generateBenchDatabase(home).isEmpty() && wholeCommandRatio(home, out) &&
         batchCommandRatio(home, out);
    return ok ? 0 : 1;
}
