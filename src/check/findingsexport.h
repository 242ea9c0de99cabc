#pragma once

#include "base/result.h"
#include "check/finding.h"

#include <QVector>

// The findings as a workbook: one sheet 数据检查 with the columns 类别, 发票号或名称 and 问题.
namespace findingsexport {

// The file a typed name means: ".xlsx" added when it lacks it, so that the program's own files,
// none of which is a workbook, are never written over.
QString workbookPath(const QString& typed);

// Writes the workbook whole or leaves the target as it was.
Status write(const QVector<datacheck::Finding>& findings, const QString& target);

} // namespace findingsexport
