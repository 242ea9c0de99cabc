/*
 * Declares the Dialogs implementation used at run time. Its methods open real modal Qt windows and
 * block until the operator answers, and its clipboard accessors act on the application's shared
 * clipboard. Results follow the Dialogs contract: questions give true for Yes, choose gives the
 * index of the pressed caption (the last when the box is dismissed), input methods give
 * std::nullopt on cancel and file methods give an empty path.
 */
#pragma once

#include "ui/dialogs.h"

// The dialogs the operator sees: Qt's message boxes, input box, file dialogs and clipboard.
class RealDialogs final : public Dialogs {
public:
    void message(QWidget* parent, Icon icon, const QString& title, const QString& text) override;
    bool question(QWidget* parent, Icon icon, const QString& title, const QString& text,
                  Default defaultAnswer) override;
    SaveChoice saveQuestion(QWidget* parent, const QString& title, const QString& text) override;
    int choose(QWidget* parent, Icon icon, const QString& title, const QString& text,
               const QStringList& buttons) override;
    std::optional<QString> secretInput(QWidget* parent, const QString& title, const QString& prompt) override;
    std::optional<QString> input(QWidget* parent, const QString& title, const QString& prompt,
                                 const QString& initial) override;
    QString openFile(QWidget* parent, const QString& caption, const QString& dir,
                     const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& dir,
                     const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& caption, const QString& dir) override;
    void setClipboardText(const QString& text) override;
    QString clipboardText() override;
    void setClipboardData(const QString& mimeType, const QByteArray& data, const QString& text) override;
    QByteArray clipboardData(const QString& mimeType) override;
};
