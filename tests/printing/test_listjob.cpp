// The sales list: header items from the invoice, one detail row per stored line, paged under the
// header on every page.
#include "../support/pdftools.h"
#include "printing/listfill.h"
#include "printing/printjobs.h"
#include "report/reportoutput.h"
#include "resources/seedresources.h"
#include "sampleinvoice.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace printing;

namespace {

// Builds count rows from sample::line(n) through storedLineOf, then adds an ID of 100 + n and the
// same 发票号 to every row, so storedLines(3) carries IDs 101, 102 and 103.
QVector<report::DetailRow> storedLines(int count) {
    QVector<report::DetailRow> rows;
    for (int n = 1; n <= count; ++n) {
        report::DetailRow row = storedLineOf(sample::line(n));
        row.insert(QStringLiteral("ID"), QString::number(100 + n));
        row.insert(QStringLiteral("发票号"), QStringLiteral("00012345"));
        rows.append(row);
    }
    return rows;
}

// Returns "<missing>" when the report has no such item, so a lost item fails the QCOMPARE with a
// readable value and never dereferences a null pointer.
QString textOf(const report::Report& r, const QString& item) {
    const report::ReportItem* it = r.findItem(item);
    return it ? it->text : QStringLiteral("<missing>");
}

// Drops every plain space, so the check does not depend on how the PDF text extractor spaced the
// runs. The gap in the 表头 title also disappears, which is why the page check expects the company
// and the list name joined.
QString squeezed(QString text) {
    return text.remove(QLatin1Char(' '));
}

} // namespace

// Each slot builds a ListPrintJob from sample::invoice(), some stored lines and a template folder,
// then reads the job's report through findItem, detailRows and pageCount.
class TestListJob : public QObject {
    Q_OBJECT

private slots:
    void headerItemsAndRows() {
        const InvoicePrintData d = sample::invoice();
        const Result<PrintJob> job = ListPrintJob::build(d, storedLines(3), seedTemplateFolder());
        // The job must be built, every item it fills must exist in the template (missing is
        // empty), and the list template must be B_GuangZhou.grf.
        QVERIFY2(job.ok(), qPrintable(job.error()));
        QVERIFY2(job->missing.isEmpty(), qPrintable(job->missing.join(QLatin1Char(','))));
        QVERIFY(job->templatePath.endsWith(QStringLiteral("/B_GuangZhou.grf")));
        QCOMPARE(textOf(job->report, QStringLiteral("表头")),
                 QStringLiteral("深圳市示例科技有限公司        普通发票销货清单"));
        QCOMPARE(textOf(job->report, QStringLiteral("购货单位")), d.buyerName);
        QCOMPARE(textOf(job->report, QStringLiteral("地区代码")), d.areaCode);
        QCOMPARE(textOf(job->report, QStringLiteral("发票号码")), d.invoiceNumber);
        // The total is compared with a literal rather than with a field of d, so both its value
        // and its two-decimal form are checked.
        QCOMPARE(textOf(job->report, QStringLiteral("总金额")), QStringLiteral("1500.00"));
        QCOMPARE(textOf(job->report, QStringLiteral("总金额大写")), d.totalInWords);
        QCOMPARE(textOf(job->report, QStringLiteral("开票人")), d.drawer);

        const auto& rows = job->report.detailRows();
        QCOMPARE(rows.size(), 3);
        // Rows are zero-based, so at(2) is the third stored line: 序号 is "3", the name ends in 3号,
        // and 数量 is "3".
        QCOMPARE(rows.at(2).value(QStringLiteral("序号")), QStringLiteral("3"));
        QCOMPARE(rows.at(2).value(QStringLiteral("税率")), QStringLiteral("17%"));
        QCOMPARE(rows.at(2).value(QStringLiteral("商品名称")), QStringLiteral("办公用品3号"));
        QCOMPARE(rows.at(2).value(QStringLiteral("数量")), QStringLiteral("3"));

        // Number columns read back without trailing zeros; the list's money columns keep two decimals.
        const auto money = salesListRows({{{QStringLiteral("金额"), QStringLiteral("3205.1")},
                                           {QStringLiteral("税额"), QStringLiteral("544")}}});
        // salesListRows pads the money columns read back without trailing zeros: 3205.1 becomes
        // "3205.10" and 544 becomes "544.00".
        QCOMPARE(money.at(0).value(QStringLiteral("金额")), QStringLiteral("3205.10"));
        QCOMPARE(money.at(0).value(QStringLiteral("税额")), QStringLiteral("544.00"));
    }

    // Sixty lines run over two pages of the default list, each page headed alike and numbered.
    void sixtyLinesRunOverPages() {
        // Page text comes from pdftotext through pdftools::pageText, so without it the slot is
        // skipped rather than failed.
        if (!pdftools::has(QStringLiteral("pdftotext")))
            QSKIP("pdftotext is not installed");
        const Result<PrintJob> job =
            ListPrintJob::build(sample::invoice(), storedLines(60), seedTemplateFolder());
        QVERIFY(job.ok());
        // rowsPerPage comes from the template's detail section. The bounds make 60 lines need at
        // least two pages and at most three.
        const int perPage = job->report.reportTemplate().detail->rowsPerPage();
        QVERIFY(perPage > 20 && perPage < 60);
        const int pages = job->report.pageCount();
        // This is ceiling division: with 25 rows per page, (60 + 24) / 25 = 3 pages.
        QCOMPARE(pages, (60 + perPage - 1) / perPage);

        // The PDF lives in a QTemporaryDir that is removed when the slot ends.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        {
            const Status written = report::writePdf(job->report, pdf, {});
            QVERIFY2(written.ok(), qPrintable(written.error()));
        }
        for (int p = 1; p <= pages; ++p) {
            const QString text = pdftools::pageText(pdf, p);
            const QString flat = squeezed(text);
            QVERIFY2(flat.contains(QStringLiteral("深圳市示例科技有限公司普通发票销货清单")),
                     qPrintable(text));
            QVERIFY(flat.contains(QStringLiteral("广州市天河区示例贸易有限公司")));
            QVERIFY(flat.contains(QStringLiteral("货物(劳务)名称")));
            QVERIFY(flat.contains(QStringLiteral("第%1页共%2页").arg(p).arg(pages)));
            for (int n = 1; n <= 60; ++n) {
                const bool here = (n - 1) / perPage + 1 == p;
                // The pattern uses n twice, and it matches the squeezed page text, where the name
                // and the cell after it run together.
                QCOMPARE(flat.contains(QStringLiteral("办公用品%1号A4-%1箱").arg(n)), here);
            }
        }
    }

    // An empty row list still gives one page that carries the header items and no detail rows.
    void noStoredLinesGiveTheHeaderAlone() {
        const Result<PrintJob> job = ListPrintJob::build(sample::invoice(), {}, seedTemplateFolder());
        QVERIFY(job.ok());
        QCOMPARE(job->report.pageCount(), 1);
        QVERIFY(job->report.detailRows().isEmpty());
    }

    // An empty temporary folder holds no list template, so build fails, and its error names the
    // missing B_GuangZhou.grf.
    void missingListTemplateStopsTheJob() {
        QTemporaryDir dir;
        const Result<PrintJob> job = ListPrintJob::build(sample::invoice(), storedLines(2), dir.path());
        QVERIFY(!job.ok());
        QVERIFY2(job.error().contains(QStringLiteral("B_GuangZhou.grf")), qPrintable(job.error()));
    }
};

QTEST_MAIN(TestListJob)
#include "test_listjob.moc"
