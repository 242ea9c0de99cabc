/*
 * Builds the fixed usage-agreement dialog: a heading, a preface and the notice stacked in one
 * column, with a close button at the bottom right that accepts the dialog. Nothing is read or
 * saved; the window's object name 使用协议 is the key helpsections maps to the agreement section.
 */
#include "shell/agreementdialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AgreementDialog::AgreementDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("使用协议"));
    setWindowTitle(QStringLiteral("使用协议"));

    auto* heading = new QLabel(QStringLiteral("Hemlun增值税发票打印管理系统——使用协议"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont headingFont = heading->font();
    // Scaled from the inherited size rather than set outright, so the heading stays 30 percent
    // larger than whatever font labels get.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);

    auto* preface = new QLabel(QStringLiteral("写在前面："), this);
    preface->setObjectName(QStringLiteral("Label2"));
    auto* text =
        new QLabel(QStringLiteral("本软件仅供收款、资料管理、学习使用，请勿用作非法用途以及非正当用途，"
                                  "否则，造成一切后果由用户自已承担 ！"),
                   this);
    text->setObjectName(QStringLiteral("Label3"));
    text->setWordWrap(true);
    // Plain text, so the notice is shown as written and never parsed as markup.
    text->setTextFormat(Qt::PlainText);
    text->setIndent(24);

    auto* close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("关闭"));
    // As the default button it is pressed by Enter.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addSpacing(8);
    layout->addWidget(preface);
    layout->addWidget(text);
    // The stretch takes any extra height, keeping the texts at the top and the button at the
    // bottom.
    layout->addStretch();
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(480, 220);
}
