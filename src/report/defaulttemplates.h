#pragma once

#include <QString>
#include <QStringList>

// The default template folder shipped in the program's resources, from which a new data folder's
// 默认模板/ is seeded.
namespace report {

// ":/templates/默认模板" — the resource folder holding the default templates.
QString defaultTemplateFolder();

// The fixed file names every template folder holds.
QStringList templateFileNames();

} // namespace report
