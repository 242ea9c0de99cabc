#pragma once

#include <QString>

class QWidget;

// Where each window's help begins: the anchor of its section in the help document, by the window's
// name. A widget may also name its section in the dynamic property "helpSection".
namespace helpsections {

// The section of `widget` or of the nearest window around it that has one; empty when none has.
QString sectionFor(const QWidget* widget);

// The sections the windows name, so a test can check the document holds each.
QStringList all();

} // namespace helpsections
