/*
 * Tests the shell's web links: reading their addresses from the settings file, opening an address,
 * the link bar's labels and pictures with their hover colours and pointers, the page window that
 * shows addresses, and the agreement dialog's texts. Opening goes through LinkOpener. Each test
 * installs a RecordingOpener in init and removes it in cleanup, so no browser starts and the test
 * reads from m_opener.opened the URLs that would have opened. Widgets are found by object name, so
 * the tests depend on names such as Label32, Image2 and Image3.
 */
#include "shell/agreementdialog.h"
#include "shell/linkbar.h"
#include "shell/linkopener.h"
#include "shell/weblinks.h"
#include "shell/webpagewindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Keeps every URL it is asked to open, in order, instead of opening it.
class RecordingOpener final : public LinkOpener {
public:
    QList<QUrl> opened;
    void open(const QUrl& url) override { opened.append(url); }
};

// An Enter type goes out as a QEnterEvent, and any other type is sent as a mouse move with no
// button; both land at point (2, 2) inside the widget. sendEvent delivers at once, so the checks
// right after see the result.
void send(QWidget* w, QEvent::Type type) {
    if (type == QEvent::Enter) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(w, &enter);
    } else {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
    }
}

// ensurePolished applies the style sheet before the palette is read; without it the label could
// report a colour from before polishing.
QColor textColour(QLabel* label) {
    label->ensurePolished();
    return label->palette().color(label->foregroundRole());
}

} // namespace

class TestLinks : public QObject {
    Q_OBJECT

    RecordingOpener m_opener;

private slots:
    void init() {
        m_opener.opened.clear();
        // install replaces whatever opener was set. cleanup installs nullptr, so nothing keeps
        // pointing at this test's opener between tests.
        LinkOpener::install(&m_opener);
    }
    void cleanup() { LinkOpener::install(nullptr); }

    void addressesComeFromTheSettingsFile() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("hemlun.ini"));
        // A settings file that does not exist yet reads as empty addresses rather than failing.
        QCOMPARE(WebLinks::read(file).feedback, QString());
        {
            // The enclosing block ends the QSettings object, which writes the values to the file
            // before read() opens it.
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue(QStringLiteral("web/feedback"), QStringLiteral(" https://example.com/问题 "));
            settings.setValue(QStringLiteral("web/updateReplies"), QStringLiteral("example.com/replies"));
            settings.setValue(QStringLiteral("web/homepage"), QStringLiteral("example.com/home "));
        }
        const WebLinks links = WebLinks::read(file);
        // Surrounding blanks are trimmed and the non-ASCII path is kept as written. An address
        // without a scheme comes back untouched, and a key left unset gives an empty string.
        QCOMPARE(links.feedback, QStringLiteral("https://example.com/问题"));
        QCOMPARE(links.updateReplies, QStringLiteral("example.com/replies"));
        QCOMPARE(links.newInvoiceTutorial, QString());
        QCOMPARE(links.homepage, QStringLiteral("example.com/home"));
    }

    void openAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blanks") << QStringLiteral("   ") << QString();
        QTest::newRow("full address")
            << QStringLiteral("https://example.com/a?b=1") << QStringLiteral("https://example.com/a?b=1");
        QTest::newRow("bare host") << QStringLiteral("www.example.com")
                                   << QStringLiteral("http://www.example.com");
    }
    void openAddress() {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        // The return value tells whether anything was opened, so it must match whether a URL is
        // expected.
        QCOMPARE(::openAddress(address), !opened.isEmpty());
        if (opened.isEmpty())
            QVERIFY(m_opener.opened.isEmpty());
        else
            QCOMPARE(m_opener.opened, QList<QUrl>{QUrl(opened)});
    }

    void linkBarClicksOpenTheirPages() {
        WebLinks links;
        links.newInvoiceTutorial = QStringLiteral("https://example.com/tutorial");
        LinkBar bar(links);
        bar.show();
        // Label32 carries the new-invoice tutorial; Image2 and Image3 open the contact page and
        // the home page.
        QTest::mouseClick(bar.findChild<QLabel*>(QStringLiteral("Label32")), Qt::LeftButton);
        QCOMPARE(m_opener.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/tutorial"))});
        // No contact address nor home page set: the pictures open nothing, and the program's
        // picture has the plain pointer of a picture.
        QTest::mouseClick(bar.findChild<QLabel*>(QStringLiteral("Image2")), Qt::LeftButton);
        QTest::mouseClick(bar.findChild<QLabel*>(QStringLiteral("Image3")), Qt::LeftButton);
        // Only the tutorial click was recorded: with empty contact and home addresses the two
        // picture clicks open nothing.
        QCOMPARE(m_opener.opened.size(), 1);
        QCOMPARE(bar.findChild<QLabel*>(QStringLiteral("Image3"))->cursor().shape(), Qt::ArrowCursor);

        links.contactPage = QStringLiteral("https://example.com/contact");
        links.homepage = QStringLiteral("https://example.com/home");
        // A second bar built from the filled-in links checks the pictures once they have
        // addresses.
        LinkBar withAddresses(links);
        withAddresses.show();
        QTest::mouseClick(withAddresses.findChild<QLabel*>(QStringLiteral("Image2")), Qt::LeftButton);
        QCOMPARE(m_opener.opened.last(), QUrl(QStringLiteral("https://example.com/contact")));
        QTest::mouseClick(withAddresses.findChild<QLabel*>(QStringLiteral("Image3")), Qt::LeftButton);
        QCOMPARE(m_opener.opened.last(), QUrl(QStringLiteral("https://example.com/home")));
    }

    // A link without an address is not shown: the tutorial and the contact each appear once
    // hemlun.ini gives them one. The plain picture is always there.
    void linksWithoutAddressesAreHidden_data() {
        QTest::addColumn<QString>("tutorial");
        QTest::addColumn<QString>("contact");
        QTest::newRow("neither") << QString() << QString();
        QTest::newRow("tutorial only") << QStringLiteral("https://example.com/t") << QString();
        QTest::newRow("contact only") << QString() << QStringLiteral("https://example.com/c");
        QTest::newRow("both") << QStringLiteral("https://example.com/t")
                              << QStringLiteral("https://example.com/c");
    }
    void linksWithoutAddressesAreHidden() {
        QFETCH(QString, tutorial);
        QFETCH(QString, contact);
        WebLinks links;
        links.newInvoiceTutorial = tutorial;
        links.contactPage = contact;
        LinkBar bar(links);
        bar.show();
        // isVisible needs the bar shown, which is why show() comes first; a hidden child reports
        // false even inside a visible bar.
        const auto shown = [&bar](const char* name) { return bar.findChild<QLabel*>(name)->isVisible(); };
        QCOMPARE(shown("Label32"), !tutorial.isEmpty());
        QCOMPARE(shown("Image2"), !contact.isEmpty());
        // Label33 follows the contact address like Image2, not the tutorial.
        QCOMPARE(shown("Label33"), !contact.isEmpty());
        QVERIFY(shown("Image3"));
    }

    void hoverColoursAndPointer() {
        QWidget window;
        auto* frame = new QGroupBox(QStringLiteral("发票信息"), &window);
        frame->setObjectName(QStringLiteral("Frame2"));
        WebLinks links;
        links.newInvoiceTutorial = QStringLiteral("https://example.com/tutorial");
        links.contactPage = QStringLiteral("https://example.com/contact");
        links.homepage = QStringLiteral("https://example.com/home");
        auto* bar = new LinkBar(links, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(bar);
        layout->addWidget(frame);
        // The frame and the outer window are both registered, so a pointer moving over either of
        // them resets the label's hover colour.
        bar->resetHoverOver(frame);
        bar->resetHoverOver(&window);
        // Under a skin that colours every label, as the program runs.
        window.setStyleSheet(QStringLiteral("QLabel { color: #1f2933; }"));
        window.show();
        auto* label = bar->findChild<QLabel*>(QStringLiteral("Label32"));
        auto* contact = bar->findChild<QLabel*>(QStringLiteral("Image2"));
        auto* picture = bar->findChild<QLabel*>(QStringLiteral("Image3"));

        // The resting colour is (255, 255, 255); entering the label turns it to (255, 246, 0).
        QCOMPARE(textColour(label), QColor(255, 255, 255));
        send(label, QEvent::Enter);
        QCOMPARE(textColour(label), QColor(255, 246, 0));
        // Onto a picture: the pointer changes, the colour stays.
        send(contact, QEvent::Enter);
        // The label keeps its hover colour while the pointer is on a picture. Both pictures show
        // SizeAllCursor because every address is set here.
        QCOMPARE(textColour(label), QColor(255, 246, 0));
        QCOMPARE(contact->cursor().shape(), Qt::SizeAllCursor);
        QCOMPARE(picture->cursor().shape(), Qt::SizeAllCursor);
        // A move over the registered frame brings the label back to its resting colour.
        send(frame, QEvent::MouseMove);
        QCOMPARE(textColour(label), QColor(255, 255, 255));

        send(label, QEvent::Enter);
        send(&window, QEvent::MouseMove);
        QCOMPARE(textColour(label), QColor(255, 255, 255));
        send(label, QEvent::Enter);
        // A move over the bar itself, outside any label, also resets, and the window's own pointer
        // stays the plain arrow.
        send(bar, QEvent::MouseMove);
        QCOMPARE(textColour(label), QColor(255, 255, 255));
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    }

    void webPageShowsItsAddressAsALink() {
        // Each row gives a caption, an address and a settings key. A row with an empty address
        // shows its key as plain text instead of a link, as the checks on the lower label show.
        WebPageWindow window(
            QStringLiteral("更新明细"),
            {{QStringLiteral("最新更新"), QStringLiteral("https://example.com/notes?a=1&b=<2>"),
              QStringLiteral("web/updateNotes")},
             {QStringLiteral("回复"), QString(), QStringLiteral("web/updateReplies")}});
        QCOMPARE(window.windowTitle(), QStringLiteral("更新明细"));
        auto* upper = window.findChild<QLabel*>(QStringLiteral("WebBrowser1"));
        auto* lower = window.findChild<QLabel*>(QStringLiteral("WebBrowser2"));
        QVERIFY(upper && lower);
        // The address is escaped inside the label's rich text: & becomes &amp; and < and > become
        // &lt; and &gt;, so the query survives as written.
        QVERIFY(upper->text().contains(QStringLiteral("https://example.com/notes?a=1&amp;b=&lt;2&gt;")));
        QVERIFY(lower->text().contains(QStringLiteral("web/updateReplies")));
        QVERIFY(!lower->text().contains(QStringLiteral("<a ")));

        // The activated link arrives percent-encoded; the opener must receive a URL whose fully
        // decoded query is a=1&b=<2>.
        emit upper->linkActivated(QStringLiteral("https://example.com/notes?a=1&b=%3C2%3E"));
        QCOMPARE(m_opener.opened.size(), 1);
        QCOMPARE(m_opener.opened.first().host(), QStringLiteral("example.com"));
        QCOMPARE(m_opener.opened.first().query(QUrl::FullyDecoded), QStringLiteral("a=1&b=<2>"));
    }

    void agreementTexts() {
        AgreementDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("使用协议"));
        QStringList texts;
        // The texts are collected in the order findChildren returns the labels, so the comparison
        // also fixes the order of the three texts.
        for (QLabel* label : dialog.findChildren<QLabel*>())
            texts << label->text();
        QCOMPARE(texts,
                 QStringList({QStringLiteral("Hemlun增值税发票打印管理系统——使用协议"),
                              QStringLiteral("写在前面："),
                              QStringLiteral("本软件仅供收款、资料管理、学习使用，请勿用作非法用途以及非正当"
                                             "用途，否则，造成一切后果由用户自已承担 ！")}));
    }
};

QTEST_MAIN(TestLinks)
#include "test_links.moc"
