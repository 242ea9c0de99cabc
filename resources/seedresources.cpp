/*
 * Builds the Qt resource paths of the seed folder and its templates.
 */
#include "resources/seedresources.h"

QString seedResourceRoot() {
    return QStringLiteral(":/seed");
}

QString seedTemplateFolder() {
    return seedResourceRoot() + QStringLiteral("/默认模板");
}
