// The invoice print job: which template it loads, and what each item gets by the option positions.
#include "printing/invoicefill.h"
#include "printing/printjobs.h"
#include "printing/templatechoice.h"
#include "report/templatecodec.h"
#include "report/templatefile.h"
#include "sampleinvoice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace printing;
using sample::kUntouched;

namespace {

// Tests the invoice print job in two ways: in memory through fillInvoice on a probe template, and
// from files through InvoicePrintJob::build on a folder of templates. They cover how the cipher
// version and the layout flags pick one of the four template files, and what each option position
// puts in or blanks from its items. They also check the check-code split, date and tax-rate text,
// goods lines per job kind, the number face and background, passed-over items, unusable templates
// and the question before printing more than eight lines. textOf returns "<missing>" for an absent
// item, so an absent item never passes as an expected blank.
QString textOf(const report::Report& r, const QString& item) {
    const report::ReportItem* it = r.findItem(item);
    return it ? it->text : QStringLiteral("<missing>");
}

// Fills a fresh probe template in memory, with no file involved, so each test starts from
// untouched items; when `missing` is given it receives the names that fillInvoice asked for but
// the template lacks.
report::Report filled(const InvoicePrintData& data, const PrintFlags& flags,
                      InvoiceJobKind kind = InvoiceJobKind::PrintOne, QStringList* missing = nullptr) {
    report::Report r(sample::probeInvoiceTemplate());
    const QStringList absent = fillInvoice(r, data, flags, kind);
    if (missing)
        *missing = absent;
    return r;
}

// A folder holding the four invoice templates, each titled with its own file name.
void writeProbeFolder(const QString& folder) {
    // The four names are exactly the files invoiceTemplateFile can return; each template's title
    // is its own file name, so a built job's title shows which file was loaded.
    for (const QString& name : {QStringLiteral("84.grf"), QStringLiteral("84t.grf"),
                                QStringLiteral("108.grf"), QStringLiteral("108t.grf")}) {
        const Status written =
            report::writeTemplateFile(folder + QLatin1Char('/') + name, sample::probeInvoiceTemplate(name));
        // A file that cannot be written aborts the whole run, so no test goes on with a partial
        // folder.
        if (!written)
            qFatal("%s", qPrintable(written.error()));
    }
}

} // namespace

class TestInvoiceJob : public QObject {
    Q_OBJECT

private slots:
    void templateChoice_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<bool>("twoLines");
        QTest::addColumn<QString>("file");
        // With neither layout flag on, the two-line file is chosen: "84 no layout" gives 84t.grf.
        // With both on, the one-line file wins.
        QTest::newRow("84 one line") << "84" << true << false << "84.grf";
        QTest::newRow("84 two lines") << "84" << false << true << "84t.grf";
        QTest::newRow("84 no layout") << "84" << false << false << "84t.grf";
        QTest::newRow("84 both: 11 does not count") << "84" << true << true << "84.grf";
        QTest::newRow("108 one line") << "108" << true << false << "108.grf";
        QTest::newRow("108 two lines") << "108" << false << true << "108t.grf";
        QTest::newRow("108 no layout") << "108" << false << false << "108t.grf";
        // The stored text is read as the main window shows it (hemlun::cipherVersionOf): a number
        // other than 84 is 108; an empty or non-numeric version is 84.
        QTest::newRow("other number") << "96" << true << false << "108.grf";
        // Leading space and decimal digits still read as 108, so this row gets 108t.grf.
        QTest::newRow("108 as written by hand") << " 108.0" << false << false << "108t.grf";
        QTest::newRow("empty version") << "" << true << false << "84.grf";
        QTest::newRow("not a number") << "abc" << false << true << "84t.grf";
    }

    void templateChoice() {
        QFETCH(QString, version);
        QFETCH(bool, oneLine);
        QFETCH(bool, twoLines);
        QFETCH(QString, file);
        // The pure choice is checked first; the build below must then load that same file from
        // disk.
        QCOMPARE(invoiceTemplateFile(hemlun::cipherVersionOf(version), sample::flags(oneLine, twoLines)),
                 file);

        QTemporaryDir dir;
        // Because each title is its file name, comparing the title with `file` proves which
        // template build actually read.
        writeProbeFolder(dir.path());
        const Result<PrintJob> job =
            InvoicePrintJob::build(sample::invoice(3, version), sample::flags(oneLine, twoLines), dir.path(),
                                   InvoiceJobKind::FastPrint);
        QVERIFY2(job.ok(), qPrintable(job.error()));
        QCOMPARE(job->report.reportTemplate().title, file);
        QCOMPARE(job->templatePath, dir.filePath(file));
    }

    // Each position fills its items when on and blanks them when off (the other positions on).
    void itemTable_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QVariantMap>("expected");
        const InvoicePrintData d = sample::invoice();
        // Makes an on row and an off row from one map; the off row expects every key of the on map
        // to be blank.
        auto both = [](const char* tag, int position, const QVariantMap& on) {
            QVariantMap off;
            for (auto it = on.begin(); it != on.end(); ++it)
                off.insert(it.key(), QString());
            QTest::addRow("%s on", tag) << position << true << on;
            QTest::addRow("%s off", tag) << position << false << off;
        };
        both("0 number", OptInvoiceNumber, {{"发票号", d.invoiceNumber}});
        both("1 small number", OptInvoiceNumberSmall, {{"发票号小", d.invoiceNumber}});
        both("2 area code", OptAreaCode, {{"地区代码", d.areaCode}});
        both("3 small area code", OptAreaCodeSmall, {{"地区代码小", d.areaCode}});
        both("5 date", OptDate, {{"日期", "2024年05月09日"}});
        both("6 buyer", OptBuyer,
             {{"G_名称", d.buyerName},
              {"G_识别号", d.buyerTaxId},
              {"G_地址电话", d.buyerAddressPhone},
              {"G_开户行", d.buyerBank},
              {"密码区1", d.cipher[0]},
              {"密码区2", d.cipher[1]},
              {"密码区3", d.cipher[2]},
              {"密码区4", d.cipher[3]}});
        // The sample totals are consistent: 1282.05 + 217.95 = 1500.00, each with a "$ " prefix.
        both("7 totals", OptGoods,
             {{"不含税总额", "$ 1282.05"},
              {"总税额", "$ 217.95"},
              {"总金额", "$ 1500.00"},
              {"总金额大写", d.totalInWords}});
        both("8 seller", OptSeller,
             {{"X_名称", d.sellerName},
              {"X_识别号", d.sellerTaxId},
              {"X_地址电话", d.sellerAddressPhone},
              {"X_开户行", d.sellerBank},
              {"X_备注1", d.remarks[0]},
              {"X_备注2", d.remarks[1]},
              {"X_备注3", d.remarks[2]},
              {"X_备注4", d.remarks[3]},
              {"X_收款人", d.payee},
              {"X_复核", d.reviewer},
              {"X_开票人", d.drawer}});
        both("9 QR code", OptQrCode, {{"二维码", d.invoiceNumber}});
        // Items whose text only the template gives: untouched while on, blank when off.
        QTest::newRow("4 check code off")
            << int(OptCheckCode) << false
            << QVariantMap{{"校验码", ""},  {"校验码B", ""}, {"校验码1", ""}, {"校验码2", ""},
                           {"校验码3", ""}, {"校验码4", ""}, {"校验码5", ""}};
        // Only the two whole-code items are listed for the on row; the text of the numbered pieces
        // depends on the layout flags and is covered by checkCodePieces.
        QTest::newRow("4 check code on")
            << int(OptCheckCode) << true << QVariantMap{{"校验码", kUntouched}, {"校验码B", kUntouched}};
        // The ring item is governed by the goods position: its template text stays while on and is
        // blanked when off.
        QTest::newRow("7 ring on") << int(OptGoods) << true << QVariantMap{{"圈", kUntouched}};
        QTest::newRow("7 ring off") << int(OptGoods) << false << QVariantMap{{"圈", ""}};
    }

    void itemTable() {
        QFETCH(int, position);
        QFETCH(bool, on);
        QFETCH(QVariantMap, expected);
        // Starts from the sample flags (the other positions on) and flips only the position under
        // test.
        PrintFlags flags = sample::flags();
        flags[position] = on;
        QStringList missing;
        const report::Report r = filled(sample::invoice(), flags, InvoiceJobKind::PrintOne, &missing);
        // The probe template holds every item the fill names, so nothing may be reported missing.
        QVERIFY(missing.isEmpty());
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(textOf(r, it.key()), it.value().toString());
    }

    // An option string shorter than twelve positions: the positions it lacks are off.
    void shortOptionStringTurnsTheRestOff() {
        // Only positions 0 and 1 are given; every later position counts as off, so area code, QR
        // code and the first goods name come out blank while the small number shows the sample
        // number.
        const report::Report r = filled(sample::invoice(), PrintFlags{true, true});
        QCOMPARE(textOf(r, QStringLiteral("发票号小")), QStringLiteral("00012345"));
        QCOMPARE(textOf(r, QStringLiteral("地区代码")), QString());
        QCOMPARE(textOf(r, QStringLiteral("二维码")), QString());
        QCOMPARE(textOf(r, QStringLiteral("商品名称1")), QString());
    }

    void encryptionMarkByVersion_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("buyer");
        QTest::addColumn<QString>("expected");
        // Only version 84 with the buyer position off blanks 加密; in every other case the
        // template's own text stays.
        QTest::newRow("84, buyer off") << "84" << false << "";
        QTest::newRow("84, buyer on") << "84" << true << kUntouched;
        QTest::newRow("108, buyer off") << "108" << false << kUntouched;
        QTest::newRow("108, buyer on") << "108" << true << kUntouched;
    }

    void encryptionMarkByVersion() {
        QFETCH(QString, version);
        QFETCH(bool, buyer);
        QFETCH(QString, expected);
        PrintFlags flags = sample::flags();
        flags[OptBuyer] = buyer;
        QCOMPARE(textOf(filled(sample::invoice(3, version), flags), QStringLiteral("加密")), expected);
    }

    void checkCodePieces_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<bool>("twoLines");
        QTest::addColumn<QStringList>("pieces"); // 校验码1 … 校验码5
        const QString code = QStringLiteral("01234567890123456789");
        const QString T = kUntouched;
        // A 20-digit code on one line splits into four groups of five, and the fifth piece keeps
        // its template text.
        QTest::newRow("one line") << code << true << false
                                  << QStringList{"01234", "56789", "01234", "56789", T};
        // On two lines the fourth piece takes four digits and the fifth takes the last one: 01234
        // 56789 01234 5678 | 9.
        QTest::newRow("two lines") << code << false << true
                                   << QStringList{"01234", "56789", "01234", "5678", "9"};
        // A 7-digit code fills 12345 and 67 and blanks the rest; the fifth piece is blanked only
        // in the two-line layout.
        QTest::newRow("short, one line")
            << "1234567" << true << false << QStringList{"12345", "67", "", "", T};
        QTest::newRow("short, two lines")
            << "1234567" << false << true << QStringList{"12345", "67", "", "", ""};
        QTest::newRow("empty, two lines") << "" << false << true << QStringList{"", "", "", "", ""};
        // With no layout or with both layouts, no piece is touched.
        QTest::newRow("no layout") << code << false << false << QStringList{T, T, T, T, T};
        QTest::newRow("both layouts") << code << true << true << QStringList{T, T, T, T, T};
    }

    void checkCodePieces() {
        QFETCH(QString, code);
        QFETCH(bool, oneLine);
        QFETCH(bool, twoLines);
        QFETCH(QStringList, pieces);
        InvoicePrintData d = sample::invoice();
        d.checkCode = code;
        const report::Report r = filled(d, sample::flags(oneLine, twoLines));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(textOf(r, QStringLiteral("校验码%1").arg(i + 1)), pieces.at(i));
    }

    void dateText_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        // The text is year 年 month 月 day 日, with month and day padded to two digits; an invalid
        // date gives an empty string.
        QTest::newRow("9 May") << QDate(2024, 5, 9) << "2024年05月09日";
        QTest::newRow("3 December") << QDate(2023, 12, 3) << "2023年12月03日";
        QTest::newRow("two digits") << QDate(2025, 10, 21) << "2025年10月21日";
        QTest::newRow("no date") << QDate() << "";
    }

    void dateText() {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(invoiceDateText(date), text);
    }

    void lines_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("kind");
        QTest::newRow("3 lines") << 3 << int(InvoiceJobKind::PrintOne);
        QTest::newRow("8 lines") << 8 << int(InvoiceJobKind::FastPrint);
        // Only eight goods lines exist in the template, so lines nine and ten are dropped.
        QTest::newRow("10 lines: the first 8") << 10 << int(InvoiceJobKind::PrintOne);
        // ListPiao blanks quantity and unit price but still prints name, amount, rate and tax.
        QTest::newRow("sample without quantities") << 3 << int(InvoiceJobKind::ListPiao);
        QTest::newRow("no lines") << 0 << int(InvoiceJobKind::PrintOne);
    }

    void lines() {
        QFETCH(int, count);
        QFETCH(int, kind);
        QStringList missing;
        const report::Report r =
            filled(sample::invoice(count), sample::flags(), InvoiceJobKind(kind), &missing);
        // Lines past the eighth have no items and are not even asked for.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(','))));
        const bool blankPrices = InvoiceJobKind(kind) == InvoiceJobKind::ListPiao;
        for (int n = 1; n <= 8; ++n) {
            const bool shown = n <= count;
            const InvoicePrintLine l = sample::line(n);
            auto at = [&](const QString& word) { return textOf(r, word + QString::number(n)); };
            QCOMPARE(at(QStringLiteral("商品名称")), shown ? l.goodsName : QString());
            QCOMPARE(at(QStringLiteral("规格型号")), shown ? l.specModel : QString());
            QCOMPARE(at(QStringLiteral("单位")), shown ? l.unit : QString());
            QCOMPARE(at(QStringLiteral("数量")), shown && !blankPrices ? l.quantity : QString());
            QCOMPARE(at(QStringLiteral("单价")), shown && !blankPrices ? l.unitPrice : QString());
            QCOMPARE(at(QStringLiteral("金额")), shown ? l.amount : QString());
            // Every sample line prints its rate as 17%.
            QCOMPARE(at(QStringLiteral("税率")), shown ? QStringLiteral("17%") : QString());
            QCOMPARE(at(QStringLiteral("税额")), shown ? l.tax : QString());
        }
    }

    void taxRate_data() {
        QTest::addColumn<QString>("fraction");
        QTest::addColumn<QString>("printed");
        QTest::newRow("0.17") << "0.17"
                              << "17%";
        QTest::newRow("0.13") << "0.13"
                              << "13%";
        QTest::newRow("0.06") << "0.06"
                              << "6%";
        QTest::newRow("zero") << "0"
                              << "0%";
        // The rate is the fraction times 100, rounded to a whole percent: 0.175 gives 17.5, which
        // rounds to 18.
        QTest::newRow("half rounds up") << "0.175"
                                        << "18%";
        QTest::newRow("0.065") << "0.065"
                               << "7%";
        // 0.1349 gives 13.49, which rounds to 13; no decimals are printed.
        QTest::newRow("no decimals") << "0.1349"
                                     << "13%";
        // Text that is not a number is printed as given.
        QTest::newRow("not a number") << "免税"
                                      << "免税";
        QTest::newRow("empty") << ""
                               << "";
    }

    void taxRate() {
        QFETCH(QString, fraction);
        QFETCH(QString, printed);
        QCOMPARE(taxRatePercent(fraction), printed);
    }

    // The number face and the background follow the main window's options, whatever position 0 says.
    void numberFaceAndBackground_data() {
        QTest::addColumn<bool>("fontOld");
        QTest::addColumn<bool>("background");
        QTest::addColumn<bool>("numberOn");
        QTest::addColumn<QString>("face");
        // The face follows fontOld and the background's visibility follows printBackground,
        // including the rows where the number position is off.
        QTest::newRow("old face, background") << true << true << true << "Quenmar-ShuiPiaoHao";
        QTest::newRow("new face, no background") << false << false << true << "Quenmar-KaMian";
        QTest::newRow("old face, number off") << true << false << false << "Quenmar-ShuiPiaoHao";
        QTest::newRow("new face, number off") << false << true << false << "Quenmar-KaMian";
    }

    void numberFaceAndBackground() {
        QFETCH(bool, fontOld);
        QFETCH(bool, background);
        QFETCH(bool, numberOn);
        QFETCH(QString, face);
        InvoicePrintData d = sample::invoice();
        d.fontOld = fontOld;
        d.printBackground = background;
        PrintFlags flags = sample::flags();
        flags[OptInvoiceNumber] = numberOn;
        const report::Report r = filled(d, flags);
        // The family is set even when the number's text is blanked.
        QCOMPARE(r.findItem(QStringLiteral("发票号"))->font.family, face);
        QCOMPARE(r.findItem(QStringLiteral("背景"))->visible, background);
    }

    // A template that lacks items still prints the rest; the job says which were passed over.
    void missingItemsArePassedOver() {
        // Removes three items and writes the result as 84.grf, the only file in the folder, so a
        // successful build must have loaded this template.
        report::ReportTemplate tpl = sample::probeInvoiceTemplate();
        for (const QString& name : {QStringLiteral("圈"), QStringLiteral("背景"), QStringLiteral("税额3")})
            tpl.items.removeAt(tpl.indexOf(name));
        QTemporaryDir dir;
        QVERIFY(report::writeTemplateFile(dir.filePath(QStringLiteral("84.grf")), tpl).ok());
        InvoicePrintData d = sample::invoice();
        PrintFlags flags = sample::flags();
        // With the goods position off, the ring is still looked up to be blanked, so its absence
        // is reported too.
        flags[OptGoods] = false;
        const Result<PrintJob> job = InvoicePrintJob::build(d, flags, dir.path(), InvoiceJobKind::ListPiao);
        QVERIFY(job.ok());
        // The reported order (背景, 税额3, 圈) is not the order of removal, so this comparison depends
        // on the order in which the fill asks for items.
        QCOMPARE(job->missing,
                 (QStringList{QStringLiteral("背景"), QStringLiteral("税额3"), QStringLiteral("圈")}));
        // The items that are present are still filled.
        QCOMPARE(textOf(job->report, QStringLiteral("X_开票人")), d.drawer);
    }

    // A template that is missing, unreadable or a link stops the job and names the file. A link is
    // refused as a linked template folder is, even to a sound template: the job would print what
    // lies outside the data folder.
    void unusableTemplateStopsTheJob_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("throughLink");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << false << QStringLiteral("找不到模板文件");
        QTest::newRow("damaged") << QByteArray("{\"format\": \"hemlun-report\"") << false
                                 << QStringLiteral("模板文件有误");
        QTest::newRow("link to a sound template")
            << report::templateToJson(sample::probeInvoiceTemplate()) << true
            << QStringLiteral("模板文件“%1”是一个链接，不能使用。");
    }

    void unusableTemplateStopsTheJob() {
        QFETCH(QByteArray, content);
        QFETCH(bool, throughLink);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        // Version 108 with the two-line flags selects 108t.grf, per templateChoice.
        const QString path = dir.filePath(QStringLiteral("108t.grf"));
        // For the link row the real file lies in another folder and `path` is only a link to it.
        const QString written = throughLink ? elsewhere.filePath(QStringLiteral("108t.grf")) : path;
        // Empty content writes no file, which gives the missing-template case.
        if (!content.isEmpty()) {
            QFile f(written);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        if (throughLink)
            QVERIFY(QFile::link(written, path));
        // Only the link reason holds %1; it is filled with the path in native separators, as the
        // error shows it.
        reason = reason.arg(QDir::toNativeSeparators(path));
        const Result<PrintJob> job =
            InvoicePrintJob::build(sample::invoice(3, QStringLiteral("108")), sample::flags(false, true),
                                   dir.path(), InvoiceJobKind::FastPrint);
        QVERIFY(!job.ok());
        // The error must carry both the reason and the template's path.
        QVERIFY2(job.error().contains(reason) && job.error().contains(QDir::toNativeSeparators(path)),
                 qPrintable(job.error()));
    }

    void moreThanEightLinesAsksFirst() {
        // Eight lines fit the template, so the question is asked only from the ninth line on.
        QVERIFY(!needsTooManyLinesQuestion(sample::invoice(8)));
        QVERIFY(needsTooManyLinesQuestion(sample::invoice(9)));
        const QString question = tooManyLinesQuestion(12);
        // The question names the line count and refers to the 打印清单预览 action.
        QVERIFY(question.contains(QStringLiteral("12")));
        QVERIFY(question.contains(QStringLiteral("“打印清单预览”")));
    }
};

QTEST_MAIN(TestInvoiceJob)
#include "test_invoicejob.moc"
