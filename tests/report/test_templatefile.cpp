// Template files: the known-good file reads and writes back unchanged, every fault is refused with
// a reason, and a failed load or save leaves what was there.
#include "report/report.h"
#include "report/templatecodec.h"
#include "report/templatefile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

// The fixture path joins the build's test-data folder and a relative name by literal
// concatenation; every test and every faulty variant below starts from this one file, so editing
// it changes all rows.
const QString kFixture = QStringLiteral(HEMLUN_TEST_DATA "/report/roundtrip.grf");

// Gives an empty array when the file cannot be opened, so comparing a missing copy with the
// fixture fails the comparison instead of stopping the test.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QJsonObject fixtureObject() {
    // Parses afresh on each call, so each data row edits its own copy; text that is not a JSON
    // object yields an empty object.
    return QJsonDocument::fromJson(readAll(kFixture)).object();
}

// Applies `change` to item `index` of the fixture.
QJsonObject withItem(int index, const std::function<void(QJsonObject&)>& change) {
    // QJsonArray and QJsonObject are values, so the edited item must be written back into the
    // array and the array back into the root, or the change is lost.
    QJsonObject root = fixtureObject();
    QJsonArray items = root.value(QStringLiteral("items")).toArray();
    QJsonObject item = items.at(index).toObject();
    change(item);
    // Writing back at the same index keeps the item's position, so the row still names fixture
    // item `index` in any error the reader gives.
    items[index] = item;
    root.insert(QStringLiteral("items"), items);
    return root;
}

// Same copy-and-write-back pattern for the one detail band; if the fixture had no "detail",
// `change` would see an empty object and the root would gain one.
QJsonObject withDetail(const std::function<void(QJsonObject&)>& change) {
    QJsonObject root = fixtureObject();
    QJsonObject detail = root.value(QStringLiteral("detail")).toObject();
    change(detail);
    root.insert(QStringLiteral("detail"), detail);
    return root;
}

QByteArray json(const QJsonObject& o) {
    // Serialised with QJsonDocument's default indented layout; the rows only need parseable text,
    // not the fixture's exact bytes.
    return QJsonDocument(o).toJson();
}

// A scan of 4 × 2 pixels laid 200 × 100 mm at the corner.
QByteArray scanPng() {
    // The pixel size is arbitrary; the millimetre size the scan is laid at comes from underlayJson
    // or Underlay::rectMm, not from the image.
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes;
    // The buffer writes straight into `bytes`; it must be open for writing before save, or nothing
    // is written and an empty array is returned.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QJsonObject underlayJson() {
    // The image travels as base64 text under "png", laid at (0, 0) with 200 × 100 mm and opacity
    // 0.4, a value the reader accepts, unlike the 1.5 row below.
    return QJsonObject{{QStringLiteral("png"), QString::fromLatin1(scanPng().toBase64())},
                       {QStringLiteral("x"), 0},
                       {QStringLiteral("y"), 0},
                       {QStringLiteral("width"), 200},
                       {QStringLiteral("height"), 100},
                       {QStringLiteral("opacity"), 0.4}};
}

} // namespace

// Each private slot is one test; the _data slots feed their namesakes one row at a time.
class TestTemplateFile : public QObject {
    Q_OBJECT

private slots:
    void knownGoodFileRoundTripsByteForByte() {
        // Read, check chosen values, write, compare bytes, then read the copy and compare
        // templates: the reader and writer must agree both ways.
        const Result<ReportTemplate> tpl = readTemplateFile(kFixture);
        QVERIFY2(tpl.ok(), qPrintable(tpl.error()));
        // Every kind of item and the band were read, with their non-default values.
        QCOMPARE(tpl->items.size(), 10);
        // A fractional width checks that sizes are kept as real millimetres, not rounded.
        QCOMPARE(tpl->pageSizeMm, QSizeF(200.5, 120));
        // Items are looked up by name through indexOf, so these checks rely on the fixture's
        // names, not its order.
        const ReportItem& number = tpl->items.at(tpl->indexOf(QStringLiteral("号码")));
        QCOMPARE(number.font.family, QStringLiteral("Quenmar-ShuiPiaoHao"));
        QCOMPARE(number.font.letterSpacing, 120.0);
        QCOMPARE(number.alignment, Qt::AlignRight | Qt::AlignBottom);
        QVERIFY(!number.shrinkToFit);
        const ReportItem& logo = tpl->items.at(tpl->indexOf(QStringLiteral("标志")));
        QCOMPARE(logo.pictureFormat, QStringLiteral("png"));
        QVERIFY(!logo.visible);
        const ReportItem& line = tpl->items.at(tpl->indexOf(QStringLiteral("斜线")));
        // A line keeps its direction as a negative size: starting at (110, 90) with -20 × -5 it
        // ends at (90, 85).
        QCOMPARE(line.rectMm, QRectF(110, 90, -20, -5));
        // Alpha 0x80 is 128 of 255, so the fill colour must keep its alpha channel through
        // reading.
        QCOMPARE(tpl->items.at(tpl->indexOf(QStringLiteral("框"))).fillColor.alpha(), 0x80);
        QVERIFY(tpl->detail);
        QCOMPARE(tpl->detail->rowsPerPage(), 5);
        QCOMPARE(tpl->detail->columns.at(1).alignment, Qt::AlignLeft | Qt::AlignTop);

        // The directory and everything in it are removed when `dir` goes out of scope.
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("copy.grf"));
        const Status written = writeTemplateFile(copy, *tpl);
        QVERIFY2(written.ok(), qPrintable(written.error()));
        // The writer must reproduce the fixture's exact text, key order and spacing included, not
        // only an equal template.
        QCOMPARE(readAll(copy), readAll(kFixture));
        const Result<ReportTemplate> again = readTemplateFile(copy);
        QVERIFY(again.ok());
        // Needs ReportTemplate's operator== to cover every field read, or a lost value would pass.
        QCOMPARE(*again, *tpl);
    }

    // Only a template that holds what the designer alone keeps is written as version 2, so files
    // without it stay readable by every release; with it, it reads back whole.
    void designOnlyDataTakesTheNewerVersion() {
        ReportTemplate tpl = *readTemplateFile(kFixture);
        // Matched on the raw text, so the space after the colon must match the writer's layout.
        QVERIFY(templateToJson(tpl).contains("\"formatVersion\": 1"));
        Underlay scan;
        scan.imageData = scanPng();
        scan.format = QStringLiteral("png");
        // The negative x shows that a scan may start off the page's corner.
        scan.rectMm = QRectF(-2.5, 1, 200, 100);
        scan.opacity = 0.4;
        tpl.underlay = scan;
        const QByteArray text = templateToJson(tpl);
        QVERIFY(text.contains("\"formatVersion\": 2"));
        const Result<ReportTemplate> back = templateFromJson(text);
        QVERIFY2(back.ok(), qPrintable(back.error()));
        // The underlay's bytes, format, rectangle and opacity must all come back equal.
        QCOMPARE(*back, tpl);

        // A copy filled as another item takes version 3, and only then.
        tpl.items[3].shows = tpl.items[2].name;
        // `shows` names another item, here item 2, so item 3 prints as a copy of it.
        const QByteArray withCopy = templateToJson(tpl);
        QVERIFY(withCopy.contains("\"formatVersion\": 3"));
        const Result<ReportTemplate> copyBack = templateFromJson(withCopy);
        QVERIFY2(copyBack.ok(), qPrintable(copyBack.error()));
        QCOMPARE(*copyBack, tpl);
    }

    // Each row is template text and a part of the error expected for it; the message must contain
    // that part.
    void faultyTemplatesAreRefused_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason"); // a part of the message

        // Text cut off in the middle of an object, refused before any template check.
        QTest::newRow("not JSON") << QByteArray("{\"format\": ") << QStringLiteral("JSON");
        // Valid JSON whose top level is an array, not an object.
        QTest::newRow("not a template") << QByteArray("[1, 2]") << QStringLiteral("不是模板文件");
        // `root` is reset from the fixture before each change so that only one fault is in each
        // row.
        QJsonObject root = fixtureObject();
        root.insert(QStringLiteral("format"), QStringLiteral("other"));
        QTest::newRow("foreign format") << json(root) << QStringLiteral("不是模板文件");
        root = fixtureObject();
        root.remove(QStringLiteral("formatVersion"));
        QTest::newRow("no version") << json(root) << QStringLiteral("格式版本");
        root = fixtureObject();
        // One past the newest version the reader knows, which it must refuse rather than
        // half-read.
        root.insert(QStringLiteral("formatVersion"), kTemplateFormatVersion + 1);
        QTest::newRow("newer version") << json(root) << QStringLiteral("升级");
        // What only the designer keeps came with version 2; a version 1 file holding it was not
        // written by us.
        QTest::newRow("lock in a version 1 file")
            << json(withItem(3, [](QJsonObject& o) { o.insert(QStringLiteral("locked"), true); }))
            << QStringLiteral("locked");
        // The fixture is version 1, so adding `shows` alone breaks the version rule; the message
        // names the key.
        QTest::newRow("copy in a version 1 file")
            << json(withItem(3, [](QJsonObject& o) { o.insert(QStringLiteral("shows"), QStringLiteral("发票号")); }))
            << QStringLiteral("shows");
        root = fixtureObject();
        // An underlay in a version 1 file is refused, though the same object is accepted at
        // version 2.
        root.insert(QStringLiteral("underlay"), underlayJson());
        QTest::newRow("scan in a version 1 file") << json(root) << QStringLiteral("underlay");
        // Raises the version to 2 so the underlay itself is allowed and only the field `change`
        // breaks is at fault.
        const auto withUnderlay = [](const std::function<void(QJsonObject&)>& change) {
            QJsonObject root = fixtureObject();
            root.insert(QStringLiteral("formatVersion"), 2);
            QJsonObject u = underlayJson();
            change(u);
            root.insert(QStringLiteral("underlay"), u);
            return root;
        };
        QTest::newRow("scan not an image") << json(withUnderlay([](QJsonObject& o) {
            // Base64 text that is not a PNG image.
            o.insert(QStringLiteral("png"), QStringLiteral("AAAA"));
        })) << QStringLiteral("底图");
        QTest::newRow("scan as both") << json(withUnderlay([](QJsonObject& o) {
            // The same image given under both "png" and "jpeg"; an underlay may hold only one.
            o.insert(QStringLiteral("jpeg"), o.value(QStringLiteral("png")));
        })) << QStringLiteral("只有");
        QTest::newRow("scan named by a path") << json(withUnderlay([](QJsonObject& o) {
            // A path under "file" in place of embedded data; the refusal names the key.
            o.remove(QStringLiteral("png"));
            o.insert(QStringLiteral("file"), QStringLiteral("../../etc/passwd"));
        })) << QStringLiteral("file");
        QTest::newRow("scan opacity")
            << json(withUnderlay([](QJsonObject& o) { o.insert(QStringLiteral("opacity"), 1.5); }))
            << QStringLiteral("不透明度");
        QTest::newRow("scan of no size")
            << json(withUnderlay([](QJsonObject& o) { o.insert(QStringLiteral("width"), 0); }))
            << QStringLiteral("底图");
        root = fixtureObject();
        // A page with zero width is refused even though its height is valid.
        root.insert(QStringLiteral("page"),
                    QJsonObject{{QStringLiteral("width"), 0}, {QStringLiteral("height"), 10}});
        QTest::newRow("empty page") << json(root) << QStringLiteral("页面大小");
        QTest::newRow("unknown type") << json(withItem(3, [](QJsonObject& o) {
            o.insert(QStringLiteral("type"), QStringLiteral("chart"));
        })) << QStringLiteral("chart");
        QTest::newRow("misspelt key")
            << json(withItem(3, [](QJsonObject& o) { o.insert(QStringLiteral("heigth"), 5); }))
            << QStringLiteral("heigth");
        QTest::newRow("text as number")
            << json(withItem(3, [](QJsonObject& o) { o.insert(QStringLiteral("x"), QStringLiteral("12")); }))
            << QStringLiteral("“x”");
        QTest::newRow("duplicate name") << json(withItem(3, [](QJsonObject& o) {
            // Gives item 3 the name another item already holds.
            o.insert(QStringLiteral("name"), QStringLiteral("标题"));
        })) << QStringLiteral("重复");
        QTest::newRow("empty name") << json(withItem(3, [](QJsonObject& o) {
            o.insert(QStringLiteral("name"), QString());
        })) << QStringLiteral("名称");
        QTest::newRow("negative width")
            << json(withItem(3, [](QJsonObject& o) { o.insert(QStringLiteral("width"), -1); }))
            << QStringLiteral("负数");
        QTest::newRow("no font") << json(withItem(3, [](QJsonObject& o) {
            o.remove(QStringLiteral("font"));
        })) << QStringLiteral("font");
        QTest::newRow("zero font size") << json(withItem(3, [](QJsonObject& o) {
            // A font object holding only a size of 0.
            o.insert(QStringLiteral("font"), QJsonObject{{QStringLiteral("size"), 0}});
        })) << QStringLiteral("字号");
        QTest::newRow("bad alignment") << json(withItem(3, [](QJsonObject& o) {
            o.insert(QStringLiteral("align"), QStringLiteral("middle"));
        })) << QStringLiteral("align");
        QTest::newRow("bad colour") << json(withItem(2, [](QJsonObject& o) {
            // Item 2, as its colour is checked here.
            o.insert(QStringLiteral("color"), QStringLiteral("brownish"));
        })) << QStringLiteral("颜色");
        QTest::newRow("broken SVG") << json(withItem(0, [](QJsonObject& o) {
            // Items 0, 1 and 5 are taken as the fixture's SVG picture, PNG picture and QR code, so
            // each fault hits a field that item has.
            o.insert(QStringLiteral("svg"), QStringLiteral("<svg"));
        })) << QStringLiteral("SVG");
        QTest::newRow("broken PNG") << json(withItem(1, [](QJsonObject& o) {
            o.insert(QStringLiteral("png"), QStringLiteral("AAAA"));
        })) << QStringLiteral("PNG");
        QTest::newRow("picture with both") << json(withItem(1, [](QJsonObject& o) {
            o.insert(QStringLiteral("svg"), QStringLiteral("<svg/>"));
        })) << QStringLiteral("只有");
        QTest::newRow("QR level") << json(withItem(5, [](QJsonObject& o) {
            o.insert(QStringLiteral("errorCorrection"), QStringLiteral("X"));
        })) << QStringLiteral("纠错");
        QTest::newRow("no row height")
            << json(withDetail([](QJsonObject& o) { o.insert(QStringLiteral("rowHeight"), 0); }))
            << QStringLiteral("行高");
        QTest::newRow("band upside down")
            << json(withDetail([](QJsonObject& o) { o.insert(QStringLiteral("bottom"), 50); }))
            << QStringLiteral("下边界");
        QTest::newRow("band without columns")
            << json(withDetail([](QJsonObject& o) { o.insert(QStringLiteral("columns"), QJsonArray()); }))
            << QStringLiteral("至少");
    }

    void faultyTemplatesAreRefused() {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        // Parses text directly, so no file is involved in these rows.
        const Result<ReportTemplate> tpl = templateFromJson(text);
        QVERIFY(!tpl.ok());
        QVERIFY2(tpl.error().contains(reason), qPrintable(tpl.error()));
    }

    // A load that fails keeps the template already loaded, and says which file failed.
    void failedLoadKeepsWhatWasLoaded_data() {
        // With empty content the test writes no file, so the load meets a missing path.
        QTest::addColumn<QByteArray>("content"); // empty: the file does not exist
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("找不到模板文件");
        // Starts like a real template but stops after a key, so the JSON itself is broken.
        QTest::newRow("corrupt") << QByteArray(
                                        "{\"format\": \"hemlun-report\", \"formatVersion\": 1, \"page\"")
                                 << QStringLiteral("模板文件有误");
        QTest::newRow("truncated item")
            << json(withItem(3, [](QJsonObject& o) { o.remove(QStringLiteral("height")); }))
            << QStringLiteral("height");
    }

    void failedLoadKeepsWhatWasLoaded() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        Report report;
        QVERIFY(report.load(kFixture).ok());
        // Edited before the snapshot, so the check proves that in-memory edits survive a failed
        // load too.
        report.setText(QStringLiteral("标题"), QStringLiteral("改过"));
        const ReportTemplate before = report.reportTemplate();

        QTemporaryDir dir;
        // A non-ASCII file name, which the error must quote back.
        const QString path = dir.filePath(QStringLiteral("坏模板.grf"));
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const Status loaded = report.load(path);
        QVERIFY(!loaded.ok());
        QVERIFY2(loaded.error().contains(reason), qPrintable(loaded.error()));
        QVERIFY2(loaded.error().contains(QStringLiteral("坏模板.grf")), qPrintable(loaded.error()));
        // The failed load must leave the whole template, edit included, as it was.
        QCOMPARE(report.reportTemplate(), before);
    }

    // Saving replaces the file only with a sound, complete template.
    void saveReplacesOnlyWithSoundTemplate() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("84.grf"));
        // Works on a copy so the fixture itself is never overwritten.
        QVERIFY(QFile::copy(kFixture, path));
        Report report;
        QVERIFY(report.load(path).ok());

        ReportTemplate broken = report.reportTemplate();
        // Two items with one name make the template unsound.
        broken.items[3].name = broken.items[2].name;
        report.setTemplate(broken);
        // Saving checks the template first and refuses with the duplicate-name reason.
        QVERIFY(report.save(path).error().contains(QStringLiteral("重复")));
        // The refused save left the file byte for byte as it was.
        QCOMPARE(readAll(path), readAll(kFixture));

        QVERIFY(report.load(kFixture).ok());
        // A folder that does not exist, so the write itself fails.
        QVERIFY(report.save(dir.filePath(QStringLiteral("没有的目录/84.grf")))
                    .error()
                    .contains(QStringLiteral("无法保存")));

        // The fixture's title at (50, 5) moves to (51.5, 4.5); its size stays 100 × 10 mm.
        report.item(QStringLiteral("标题"))->rectMm.translate(1.5, -0.5);
        QVERIFY(report.save(path).ok());
        Report reread;
        QVERIFY(reread.load(path).ok());
        QCOMPARE(reread.findItem(QStringLiteral("标题"))->rectMm, QRectF(51.5, 4.5, 100, 10));
        // Only the target file is left in the folder, so saving leaves no temporary files behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("84.grf")});
    }
};

// Generates main(); the moc include that follows is needed because the class uses Q_OBJECT inside
// a .cpp file.
QTEST_MAIN(TestTemplateFile)
#include "test_templatefile.moc"
