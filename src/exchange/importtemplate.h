#pragma once

#include "base/result.h"
#include "exchange/importlayout.h"

// 下载导入模板: an empty workbook with the import's sheets and headings, so that the operator starts
// from a file that imports.
namespace exchange {

// The file name the save chooser proposes: the preset name as .xlsx.
QString importTemplateName(ImportKind kind);

Status writeImportTemplate(ImportKind kind, const QString& path);

} // namespace exchange
