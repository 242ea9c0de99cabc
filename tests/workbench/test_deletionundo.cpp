// 撤销删除: the last invoice or line deleted from the main window goes back as it was.
#include "workbenchfixture.h"

#include <QPushButton>

namespace {

// Every stored row of an invoice as text, keys included, row version left out.
QStringList rowsOf(const Database& db, const QString& number) {
    QStringList rows;
    InvoiceStore store(db);
    const std::optional<InvoiceRows> r = store.rows(number).value();
    if (!r)
        return rows;
    const InvoiceHeader& h = r->header;
    rows << QStringList{QString::number(h.id), h.number, h.checkCode, h.date, h.areaCode, h.totalNet, h.totalTax,
                        h.total, h.buyerId, h.sellerId, h.version, h.payee, h.remarks[0]}
                .join(QLatin1Char('|'));
    rows << QStringList(std::begin(r->cipher.lines), std::end(r->cipher.lines)).join(QLatin1Char('|'));
    for (const InvoiceLine& l : r->lines)
        rows << QStringList{QString::number(l.id), l.goodsName, l.quantity, l.amount, l.tax}.join(QLatin1Char('|'));
    return rows;
}

} // namespace

class TestDeletionUndo : public QObject {
    Q_OBJECT

    std::unique_ptr<WorkbenchFixture> f;

    QPushButton* undo() { return f->find<QPushButton>(QStringLiteral("撤销删除")); }

private slots:
    void init() { f = std::make_unique<WorkbenchFixture>(); }
    void cleanup() {
        QCOMPARE(f->dialogs().finish(), QString());
        f.reset();
    }

    // The invoice or the line comes back under its keys, its invoice's row version raised; the
    // button is there only while there is something to put back.
    void deletedRowsComeBackAsTheyWere_data() {
        QTest::addColumn<bool>("wholeInvoice");
        QTest::newRow("invoice") << true;
        QTest::newRow("line") << false;
    }
    void deletedRowsComeBackAsTheyWere() {
        QFETCH(bool, wholeInvoice);
        const QString n = QStringLiteral("00000001");
        f->addInvoice(n, f->addBuyer(QStringLiteral("购货甲")));
        f->addLine(n, QStringLiteral("办公椅"), QStringLiteral("100"), QStringLiteral("13"));
        f->addLine(n, QStringLiteral("台灯"), QStringLiteral("50"), QStringLiteral("6.5"));
        f->addInvoice(QStringLiteral("00000000"));
        const QStringList before = rowsOf(f->db(), n);
        const qint64 versionBefore = f->stored(n)->rowVersion;
        MainWindow& w = f->open();
        QVERIFY(w.form().viewInvoice(n));
        QVERIFY(!undo()->isVisibleTo(&w));

        f->dialogs().answerQuestion(true);
        if (wholeInvoice) {
            f->click(QStringLiteral("删除发票"));
            QVERIFY(!f->stored(n));
        } else {
            f->lines()->setCurrentItem(f->lines()->topLevelItem(0));
            f->click(QStringLiteral("Command5"));
            QCOMPARE(InvoiceStore(f->db()).lines(n).value().size(), 1);
        }
        QVERIFY(undo()->isVisibleTo(&w));
        f->dialogs().clearShown();
        f->click(QStringLiteral("撤销删除"));
        QCOMPARE(f->dialogs().texts(), QStringList{QStringLiteral("撤销删除成功！")});
        QCOMPARE(rowsOf(f->db(), n), before);
        QVERIFY(f->stored(n)->rowVersion > versionBefore);
        QCOMPARE(w.form().shownNumber(), n);
        QCOMPARE(f->lines()->topLevelItemCount(), 2);
        QVERIFY(!undo()->isVisibleTo(&w));
    }

    // A number taken again since the deletion keeps the new invoice; the undo is dropped.
    void aTakenNumberIsNotOverwritten() {
        const QString n = QStringLiteral("00000001");
        f->addInvoice(n);
        MainWindow& w = f->open();
        QVERIFY(w.form().viewInvoice(n));
        f->dialogs().answerQuestion(true);
        f->click(QStringLiteral("删除发票"));
        const qint64 again = f->addInvoice(n);
        f->dialogs().clearShown();
        f->click(QStringLiteral("撤销删除"));
        QCOMPARE(f->dialogs().shown().size(), 1);
        QVERIFY(f->dialogs().lastText().contains(QStringLiteral("未能撤销删除")));
        QCOMPARE(f->stored(n)->id, again);
        QVERIFY(!undo()->isVisibleTo(&w));
    }
};

QTEST_MAIN(TestDeletionUndo)
#include "test_deletionundo.moc"
