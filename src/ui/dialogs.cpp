/*
 * Keeps the one Dialogs in force and routes the standard information, question and database-error
 * boxes through it, each titled kSoftwareHint.
 */
#include "ui/dialogs.h"

#include "ui/realdialogs.h"

namespace {
Dialogs* installed = nullptr;
}

Dialogs& Dialogs::current() {
    // Built on first use and kept for the program's life, so install(nullptr) can fall back to it.
    static RealDialogs real;
    return installed ? *installed : real;
}

void Dialogs::install(Dialogs* dialogs) {
    installed = dialogs;
}

void showInfo(QWidget* parent, const QString& text) {
    Dialogs::current().message(parent, Dialogs::Icon::Information, kSoftwareHint, text);
}

bool askYesNo(QWidget* parent, const QString& text, Dialogs::Default defaultAnswer) {
    return Dialogs::current().question(parent, Dialogs::Icon::Question, kSoftwareHint, text, defaultAnswer);
}

void showDatabaseError(QWidget* parent, const QString& reason) {
    Dialogs::current().message(parent, Dialogs::Icon::Critical, kSoftwareHint,
                               QStringLiteral("数据库错误：") + reason);
}
