#include "app/checkcommand.h"

#include "app/commandrun.h"
#include "app/singleinstance.h"
#include "check/datacheck.h"
#include "check/repairs.h"
#include "store/database.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace checkcommand {
namespace {

constexpr int kFindings = 5;
using commandrun::fail;

} // namespace

bool isCheckCommand(const QStringList& arguments) {
    return !arguments.isEmpty() && arguments.first() == QLatin1String("check");
}

QString usage() {
    return QStringLiteral("  hemlun [--home DIR] check [--repair totals|dates]     "
                          "检查数据，每行列出一处问题（--repair totals：先按商品明细重算发票合计；"
                          "--repair dates：先把能识别的开票日期改写为yyyy-MM-dd）\n");
}

int run(const QStringList& arguments, const QString& dataFolder) {
    const bool repair = arguments.size() == 3 && arguments.at(1) == QLatin1String("--repair") &&
                        (arguments.at(2) == QLatin1String("totals") || arguments.at(2) == QLatin1String("dates"));
    if (arguments.size() != 1 && !repair)
        return fail(1, QStringLiteral("用法错误。\n") + usage());

    // A repair writes: it holds the data folder as import does, so that no window changes it meanwhile.
    SingleInstance folderLock(dataFolder);
    if (repair) {
        if (Status claimed = claimForCommand(folderLock, QStringLiteral("check --repair totals")); !claimed)
            return fail(2, claimed.error());
    }
    // The check never makes a database that was not there. It reads a database carrying triggers or
    // views the program did not make, to list them; a repair, which writes, would set them off.
    const auto db = commandrun::openDatabase(
        dataFolder, {commandrun::missingDatabase(dataFolder), QString(),
                     repair ? Database::ForeignObjects::Refuse : Database::ForeignObjects::Allow});
    if (!db)
        return fail(2, db.error());

    QTextStream& out = commandrun::out();
    if (repair) {
        const bool dates = arguments.at(2) == QLatin1String("dates");
        const Result<QStringList> changed = dates ? repairs::normaliseDates(**db, dataFolder)
                                                  : repairs::recomputeTotals(**db, dataFolder);
        if (!changed)
            return fail(3, (dates ? QStringLiteral("未能规范开票日期，未做任何修改：")
                                  : QStringLiteral("未能重算发票合计，未做任何修改：")) +
                               changed.error());
        for (const QString& line : *changed)
            out << line << '\n';
        out.flush();
    }
    const Result<QVector<datacheck::Finding>> findings = datacheck::run(**db);
    if (!findings)
        return fail(2, QStringLiteral("数据库错误：") + findings.error());
    for (const datacheck::Finding& f : *findings)
        out << datacheck::line(f) << '\n';
    out.flush();
    if (findings->isEmpty()) {
        commandrun::err() << QStringLiteral("未发现问题。") << Qt::endl;
        return 0;
    }
    commandrun::err() << QStringLiteral("发现%1处问题。").arg(findings->size()) << Qt::endl;
    return kFindings;
}

} // namespace checkcommand
