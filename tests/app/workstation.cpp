// One workstation of the two-workstation test: opens the database a data folder's hemlun.ini
// names and works through the real stores and the invoice document as a clerk would, at the same
// time as the other workstation. Before each step it says "wait" and starts it when told "go" on
// its standard input, so both start each step together:
//   new     saves new invoices from one number on, taking the next number after each refusal;
//   edit    changes the remark of one invoice again and again, reloading after each refusal.
// Every outcome is one line on standard output, tab-separated, for the test to check:
//   new <number> <inserted|refused> <message>
//   edit <ok|refused> <row version after the save|message> <remark>
//
// hemlun_workstation FOLDER NAME NEW-FROM NEW-COUNT EDIT-NUMBER EDIT-COUNT
#include "app/databasesettings.h"
#include "store/database.h"
#include "store/invoicestore.h"
#include "store/partystore.h"
#include "workbench/invoicedocument.h"
#include "workbench/numberproposal.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>
#include <cstdio>

namespace {

QTextStream out(stdout);

void say(const QStringList& fields) {
    out << fields.join(QLatin1Char('\t')) << Qt::endl;
}

using Kind = InvoiceDocument::SaveOutcome::Kind;

QString kindName(Kind kind) {
    switch (kind) {
    case Kind::Inserted:
        return QStringLiteral("inserted");
    case Kind::Updated:
        return QStringLiteral("ok");
    case Kind::Refused:
    case Kind::ChangedElsewhere:
        return QStringLiteral("refused");
    case Kind::DatabaseError:
        break;
    }
    return QStringLiteral("error");
}

// New invoices with everything a save checks, the workstation's name as their first remark.
void saveNew(const Database& db, const QString& name, QString number, int count) {
    const std::optional<Party> buyer = PartyStore(db, PartyStore::Kind::Buyer).byId(1).value();
    const std::optional<Party> seller = PartyStore(db, PartyStore::Kind::Seller).byId(1).value();
    InvoiceDocument document(db);
    for (int saved = 0; saved < count;) {
        document.startNew(std::nullopt, QDate(2026, 5, 9));
        document.setText(InvoiceText::Number, number);
        document.setText(InvoiceText::AreaCode, QStringLiteral("4400"));
        document.setText(InvoiceText::Remark1, name);
        document.chooseBuyer(buyer);
        document.chooseSeller(seller);
        document.setCipher(
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
        const InvoiceDocument::SaveOutcome outcome = document.save();
        say({QStringLiteral("new"), number, kindName(outcome.kind), outcome.message});
        if (outcome.kind == Kind::DatabaseError)
            return;
        if (outcome.saved())
            ++saved;
        // After a refusal the form may already propose a free number; else the next one is tried.
        const QString proposed = document.invoice().header.number;
        number = outcome.saved() || proposed == number ? proposeNextInvoiceNumber(number) : proposed;
    }
}

// The remark of one invoice changed `count` times; a save refused because the other workstation
// saved first is followed by a reload (重新载入) and the same change typed again.
void editOne(const Database& db, const QString& name, const QString& number, int count) {
    InvoiceDocument document(db);
    for (int done = 0; done < count;) {
        const Result<std::optional<StoredInvoice>> shown = invoiceread::byNumber(db, number);
        if (!shown || !*shown) {
            say({QStringLiteral("edit"), QStringLiteral("error"),
                 shown ? QStringLiteral("gone") : shown.error()});
            return;
        }
        document.show(**shown);
        const QString remark = QStringLiteral("%1-%2").arg(name).arg(done);
        // The clerk types for a moment: the other workstation saves in between often enough.
        QThread::msleep(20);
        document.setText(InvoiceText::Remark1, remark);
        const InvoiceDocument::SaveOutcome outcome = document.save();
        if (outcome.kind == Kind::Updated) {
            say({QStringLiteral("edit"), QStringLiteral("ok"), QString::number(document.stored().rowVersion),
                 remark});
            ++done;
        } else {
            say({QStringLiteral("edit"), kindName(outcome.kind), outcome.message, remark});
            if (outcome.kind != Kind::ChangedElsewhere)
                return;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7) {
        say({QStringLiteral("usage")});
        return 1;
    }
    const Result<ConnectionDescription> where = datafolder::databaseDescription(args.at(1));
    if (!where) {
        say({QStringLiteral("error"), where.error()});
        return 1;
    }
    auto db = Database::open(*where, Database::Creation::Never);
    if (!db) {
        say({QStringLiteral("error"), db.error()});
        return 1;
    }
    const QString name = args.at(2);
    QTextStream in(stdin);
    const auto together = [&] {
        say({QStringLiteral("wait")});
        return in.readLine() == QLatin1String("go");
    };
    if (!together())
        return 1;
    saveNew(**db, name, args.at(3), args.at(4).toInt());
    if (!together())
        return 1;
    editOne(**db, name, args.at(5), args.at(6).toInt());
    return 0;
}
