#pragma once

#include "base/result.h"
#include "codes/cipher.h"
#include "printing/printoptions.h"

#include <QString>
#include <QStringList>

// Which template file of a template folder a print job loads. The folder itself is decided by
// templatefolders::folderPath.
namespace printing {

inline const QString kListTemplateFile = QStringLiteral("B_GuangZhou.grf");

// The five template files of a folder: the four invoice templates, then the sales list.
const QStringList& templateFiles();

// 84.grf / 84t.grf / 108.grf / 108t.grf by the invoice version and the one-line check-code flag
// (position 10). Position 11 does not enter the choice: without position 10 the two-line template
// is used, which is also the one for invoices that print no check code.
QString invoiceTemplateFile(hemlun::CipherVersion version, const PrintFlags& flags);

// The one rule for links among templates, for template folders and template files alike: a link is
// refused with a message naming it, so that printing reads and the editor writes only what lies in
// the data folder itself. `what` names the entry in the message (模板文件夹, 模板文件).
Status refuseLink(const QString& path, const QString& what);

// The full path of `fileName` in `templateFolder`; a file that is a link is refused (refuseLink).
// A file that does not exist is no fault here: loading it says so.
Result<QString> templatePath(const QString& templateFolder, const QString& fileName);

} // namespace printing
