#include "app/datafolder.h"
#include "store/database.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hemlun"));
    QApplication::setOrganizationName(QStringLiteral("Hemlun"));

    const QString home = datafolder::chooseForProcess(QApplication::arguments());
    if (Status s = datafolder::seed(home); !s) {
        Dialogs::current().message(nullptr, Dialogs::Icon::Critical, kSoftwareHint, s.error());
        return 1;
    }
    auto db = Database::open(QDir(home).filePath(datafolder::kDatabaseFile));
    if (!db) {
        Dialogs::current().message(nullptr, Dialogs::Icon::Critical, kSoftwareHint, db.error());
        return 1;
    }
    QMainWindow window;
    window.setWindowTitle(kAppTitle);
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
