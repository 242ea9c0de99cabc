/*
 * Reads the web addresses from an INI file, trimming each. keys() fixes which of the first six
 * fields gets which key, and the homepage key is read apart.
 */
#include "shell/weblinks.h"

#include <QSettings>
#include <QStringList>

QStringList WebLinks::keys() {
    return {QStringLiteral("web/newInvoiceTutorial"), QStringLiteral("web/templateTutorial"),
            QStringLiteral("web/contactPage"),        QStringLiteral("web/feedback"),
            QStringLiteral("web/updateNotes"),        QStringLiteral("web/updateReplies")};
}

WebLinks WebLinks::read(const QString& settingsFile) {
    const QSettings settings(settingsFile, QSettings::IniFormat);
    const QStringList k = keys();
    // value(i) reads the i-th entry of keys(), so reordering keys() also changes which field
    // receives which address.
    auto value = [&](int i) { return settings.value(k.at(i)).toString().trimmed(); };
    return WebLinks{value(0), value(1), value(2), value(3), value(4), value(5),
                    settings.value(QStringLiteral("web/homepage")).toString().trimmed()};
}
