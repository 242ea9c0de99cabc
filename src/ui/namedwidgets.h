#pragma once

#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The controls every window builds, each carrying the system's control name as its objectName so
// that tests and readers find it. One argument order for all: name, then caption or title, then the
// parent (none: the layout that takes the control adopts it).
namespace named {

// A push button that leaves Enter to the field or list holding the focus.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent = nullptr);
QLineEdit* field(const QString& name, QWidget* parent = nullptr);
QRadioButton* option(const QString& name, const QString& caption, QWidget* parent = nullptr);
QLabel* label(const QString& name, const QString& text, QWidget* parent = nullptr);
// A framed group; an empty name leaves it unnamed.
QGroupBox* group(const QString& name, const QString& title, QWidget* parent = nullptr);

} // namespace named
