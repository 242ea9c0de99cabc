// The list windows' import button: disabled until an import is offered, and the list read again
// when the import wrote something.

#include "../support/testfixture.h"
#include "../support/windowtest.h"
#include "masterdata/buyerlistdialog.h"
#include "masterdata/goodslistdialog.h"

#include <QSqlQuery>
#include <QTreeView>

using namespace windowtest;

class TestListImport : public QObject {
    Q_OBJECT

private slots:
    // The button is disabled until setImporter gives the list an importer, and setting one enables
    // it.
    void importButtonFollowsTheImporter() {
        TestFixture f;
        const auto& db = f.database();
        BuyerListDialog list(*db);
        auto* button = control<QPushButton>(&list, "Command1");
        QVERIFY(!button->isEnabled());

        int opened = 0;
        QWidget* opener = nullptr;
        bool wrote = false;
        // The importer counts its calls, keeps the parent it was given, inserts a buyer only when
        // wrote is set, and returns whether it wrote.
        list.setImporter([&](QWidget* parent) {
            ++opened;
            opener = parent;
            if (wrote)
                QSqlQuery(db->connection())
                    .exec(QStringLiteral("INSERT INTO 购货单位(G_名称) VALUES('导入的')"));
            return wrote;
        });
        QVERIFY(button->isEnabled());
        click(&list, "Command1");
        // The first call wrote nothing and returned false, so the list stays empty.
        QCOMPARE(list.list()->model()->rowCount(), 0);
        wrote = true;
        click(&list, "Command1");
        QCOMPARE(opened, 2);
        QCOMPARE(opener, static_cast<QWidget*>(&list));
        // The second call returned true, so the list was read again and shows the imported row.
        // The list window was the parent given to the importer.
        QCOMPARE(list.list()->model()->rowCount(), 1);
        QCOMPARE(list.list()->model()->index(0, 1).data().toString(), QStringLiteral("导入的"));
    }
};

QTEST_MAIN(TestListImport)
#include "test_listimport.moc"
