#include "workbench/tipspanel.h"

TipsPanel::TipsPanel(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("小贴士"));
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFrameShape(QFrame::StyledPanel);
    setMargin(6);
    setTextFormat(Qt::RichText);
    // The longest tips run to nine lines: the tips take the height the cipher area gives them
    // instead of pushing the whole form taller than the screen.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    setStyleSheet(
        QStringLiteral("QLabel#小贴士 { background: #fffbe6; border: 1px solid #e6d9a2; color: #5a4a00; }"));
}

void TipsPanel::setHint(const QString& text) {
    m_hint = text;
    QString html;
    bool gap = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString shown = line;
        if (shown.endsWith(QLatin1Char('\r')))
            shown.chop(1);
        if (shown.trimmed().isEmpty()) {
            gap = !html.isEmpty();
            continue;
        }
        html += QStringLiteral("<p style=\"margin-top:%1px; margin-bottom:0px\">").arg(gap ? 6 : 0) +
                shown.toHtmlEscaped() + QStringLiteral("</p>");
        gap = false;
    }
    setText(html);
}

QString welcomeTip(const StartProgress& progress, const QString& homepage) {
    QString tip = QStringLiteral("欢迎使用Hemlun软件！");
    if (progress.sellers == 0)
        tip += QStringLiteral("\n\n第一步：还没有销货单位。\n请在“基本信息”→“销货单位”中登记本单位，"
                              "或点击“新增销货单位”。");
    else if (progress.buyers == 0)
        tip += QStringLiteral("\n\n下一步：还没有购货单位。\n请在“基本信息”→“购货单位”中登记客户，"
                              "或点击“新增购货单位”。");
    else if (progress.invoices == 0)
        tip += QStringLiteral("\n\n下一步：还没有发票。\n请点击“新增发票”开出第一张发票。");
    if (progress.sellers == 0 || progress.buyers == 0 || progress.invoices == 0)
        tip += QStringLiteral("\n\n“帮助工具”→“开始使用”列出全部步骤。");
    // Without an address the tip says no more than that.
    if (!homepage.trimmed().isEmpty())
        tip += QStringLiteral("\n\n网址：") + homepage.trimmed();
    return tip;
}
