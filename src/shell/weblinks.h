#pragma once

#include <QStringList>

// The maker's web pages the program links to, read from hemlun.ini in the data folder. Each is
// empty until the operator (or whoever installs the program) sets it; an empty address opens nothing.
struct WebLinks {
    QString newInvoiceTutorial; // web/newInvoiceTutorial: 新增发票-视频教程, Label32
    QString templateTutorial;   // web/templateTutorial: 模板修改打印设置-视频教程
    QString contactPage;        // web/contactPage: the messenger contact page behind Image2
    QString feedback;           // web/feedback: 软件问题反馈
    QString updateNotes;        // web/updateNotes: 更新明细, upper page
    QString updateReplies;      // web/updateReplies: 更新明细, lower page
    QString homepage;           // web/homepage: the program's own page, behind Image3 (written apart)

    // The addresses of `settingsFile`; a missing file or key gives an empty address.
    static WebLinks read(const QString& settingsFile);
    // The keys above, in that order, for writing a new hemlun.ini.
    static QStringList keys();
};
