/*
 * Only zero-length text stops the walk, so a field of blanks counts as filled; if no field is
 * empty, or the list is empty, the result is true.
 */
#include "masterdata/requiredfields.h"

#include "ui/dialogs.h"

#include <QLineEdit>

bool fillFirstEmpty(QWidget* parent, const QList<RequiredField>& fields) {
    for (const RequiredField& required : fields) {
        if (!required.field->text().isEmpty())
            continue;
        Dialogs::current().message(parent, Dialogs::Icon::None, kAppTitle, required.message);
        required.field->setText(QStringLiteral(" "));
        required.field->setFocus();
        return false;
    }
    return true;
}
