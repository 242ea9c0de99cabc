/*
 * Maps a widget to an anchor in the help document. A fixed table keyed by window object name gives
 * each window's section. sectionFor walks from the widget up through its parents: a non-empty
 * helpSection property on any widget wins at once, and the table is consulted only at widgets that
 * are windows, so the nearest match decides. all returns the table's distinct sections.
 */
#include "shell/helpsections.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace helpsections {
namespace {

const QHash<QString, QString>& byWindowName() {
    // Built on the first call as a function-local static and shared after that; several windows
    // share one section, the four import windows all giving import.
    static const QHash<QString, QString> table = {
        {QStringLiteral("First"), QStringLiteral("start")},
        {QStringLiteral("创建用户"), QStringLiteral("start")},
        {QStringLiteral("开始使用"), QStringLiteral("start")},
        {QStringLiteral("用户管理"), QStringLiteral("users")},
        {QStringLiteral("用户修改"), QStringLiteral("users")},
        {QStringLiteral("主界面"), QStringLiteral("invoice")},
        {QStringLiteral("开出商品信息添加"), QStringLiteral("lines")},
        {QStringLiteral("开出商品信息修改"), QStringLiteral("lines")},
        {QStringLiteral("税率计算器"), QStringLiteral("calculators")},
        {QStringLiteral("反推计算器"), QStringLiteral("calculators")},
        {QStringLiteral("购货单位"), QStringLiteral("parties")},
        {QStringLiteral("购货单位修改"), QStringLiteral("parties")},
        {QStringLiteral("销货单位"), QStringLiteral("parties")},
        {QStringLiteral("销货单位添加"), QStringLiteral("parties")},
        {QStringLiteral("商品信息"), QStringLiteral("goods")},
        {QStringLiteral("商品信息修改"), QStringLiteral("goods")},
        {QStringLiteral("打印选项设置"), QStringLiteral("print-options")},
        {QStringLiteral("打印预览"), QStringLiteral("printing")},
        {QStringLiteral("打印发票位置修改"), QStringLiteral("designer")},
        {QStringLiteral("已开发票"), QStringLiteral("browser")},
        {QStringLiteral("购货单位导入"), QStringLiteral("import")},
        {QStringLiteral("销货单位导入"), QStringLiteral("import")},
        {QStringLiteral("商品信息导入"), QStringLiteral("import")},
        {QStringLiteral("已开发票导入"), QStringLiteral("import")},
        {QStringLiteral("数据模板备份"), QStringLiteral("backup")},
        {QStringLiteral("使用协议"), QStringLiteral("agreement")},
        {QStringLiteral("软件问题反馈"), QStringLiteral("feedback")},
        {QStringLiteral("更新明细"), QStringLiteral("feedback")},
    };
    return table;
}

} // namespace

QString sectionFor(const QWidget* widget) {
    // Example: a line edit inside the dialog 购货单位修改 with no property of its own matches nothing;
    // the dialog is a window named 购货单位修改, so parties is returned. The walk goes on past a window
    // to its parent, so a window absent from the table falls back to the window that owns it.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QString own = w->property("helpSection").toString();
        if (!own.isEmpty())
            return own;
        if (w->isWindow()) {
            const QString section = byWindowName().value(w->objectName());
            if (!section.isEmpty())
                return section;
        }
    }
    return QString();
}

QStringList all() {
    QStringList sections = byWindowName().values();
    // Duplicates go because many windows share one section; the sort gives a fixed order, which
    // QHash values lack.
    sections.removeDuplicates();
    sections.sort();
    return sections;
}

} // namespace helpsections
