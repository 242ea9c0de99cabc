#include "defaulttemplates.h"

// The resources live in a static library; naming their initialiser here keeps the linker from
// dropping them from programs that link it.
static void initTemplateResources() {
    Q_INIT_RESOURCE(templates);
}

namespace report {

QString defaultTemplateFolder() {
    static const bool initialised = (initTemplateResources(), true);
    Q_UNUSED(initialised);
    return QStringLiteral(":/templates/默认模板");
}

QStringList templateFileNames() {
    return {QStringLiteral("84.grf"), QStringLiteral("84t.grf"), QStringLiteral("108.grf"),
            QStringLiteral("108t.grf"), QStringLiteral("B_GuangZhou.grf")};
}

} // namespace report
