#pragma once

#include "store/records.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <array>

// What the main window shows at this moment, saved or not, as the operator sees it: what an
// invoice print fills its template with.
struct ShownInvoice {
    struct PartyShown {
        QString name; // the text of the name list
        QString taxId;
        QString addressPhone;
        QString bank;
    };

    QString number;                // 发票号
    QString areaCode;              // 地区代码
    QString checkCode;             // 校验码
    QDate date;                    // 开票日期
    QString dateText;              // the same, yyyy-MM-dd
    std::array<QString, 4> cipher; // 密码区1 … 密码区4

    QString storedVersion;   // the label 版本号: the version stored with the invoice
    QString selectedVersion; // "84" when 版本84 is selected, else "108"

    PartyShown buyer;               // G_名称, G_识别号, G_地址电话, G_开户行
    PartyShown seller;              // X_名称, X_识别号, X_地址电话, X_开户行
    QString payee;                  // X_收款人
    QString reviewer;               // X_复核
    QString drawer;                 // X_开票人
    std::array<QString, 4> remarks; // X_备注1 … X_备注4

    QString totalNet;        // 不含税总额
    QString totalTax;        // 总税额
    QString total;           // 总金额
    QString totalInCapitals; // 大写金额

    // The rows of ListView1 in list order; each column as displayed (InvoiceLine::totalWithTax is
    // not shown there and stays empty).
    QVector<InvoiceLine> lines;

    bool newNumberFont = false;   // FontNew selected (else FontOld)
    bool printBackground = false; // PrintPic1 selected (else PrintPic0)
};
