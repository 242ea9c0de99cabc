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
