#pragma once

#include <QString>

class QWidget;

// Tells the operator, once, that the last automatic backup failed (title "软件提示", warning icon).
// Nothing when it did not.
void showAutoBackupFailure(QWidget* parent, const QString& dataFolder);
