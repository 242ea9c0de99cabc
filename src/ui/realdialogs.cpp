/*
 * Shows the operator's prompts through Qt. Each message-box method builds a modal QMessageBox on
 * the stack, maps the Icon through toQt, forces plain text, gives its buttons fixed captions and
 * blocks in exec() until it is answered. Input boxes return std::nullopt when cancelled. File
 * dialogs pass Qt's empty path on cancel straight through. The clipboard methods act on
 * QApplication's shared clipboard and pair custom bytes with a plain-text copy.
 */
#include "ui/realdialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>

namespace {
// Icon::None, and any value outside the listed cases, falls out of the switch to NoIcon.
QMessageBox::Icon toQt(Dialogs::Icon icon) {
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

void RealDialogs::message(QWidget* parent, Icon icon, const QString& title, const QString& text) {
    QMessageBox box(toQt(icon), title, text, QMessageBox::Ok, parent);
    // Texts may carry stored data (names, fetched version texts): never read them as markup.
    box.setTextFormat(Qt::PlainText);
    // The Ok button exists because the constructor asked for it, so button() finds it here.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

bool RealDialogs::question(QWidget* parent, Icon icon, const QString& title, const QString& text,
                           Default defaultAnswer) {
    QMessageBox box(toQt(icon), title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    // Default decides which button Enter presses; any value but Default::Yes makes it No.
    box.setDefaultButton(defaultAnswer == Default::Yes ? QMessageBox::Yes : QMessageBox::No);
    // The & marks Y and N as the buttons' keyboard mnemonics.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    return box.exec() == QMessageBox::Yes;
}

Dialogs::SaveChoice RealDialogs::saveQuestion(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Save);
    // Escape and closing the window both give Cancel, and any result other than Save or Discard
    // maps to SaveChoice::Cancel.
    box.setEscapeButton(QMessageBox::Cancel);
    box.button(QMessageBox::Save)->setText(QStringLiteral("保存(&S)"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("不保存(&N)"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    default:
        return SaveChoice::Cancel;
    }
}

int RealDialogs::choose(QWidget* parent, Icon icon, const QString& title, const QString& text,
                        const QStringList& buttons) {
    QMessageBox box(toQt(icon), title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> added;
    for (const QString& caption : buttons)
        added << box.addButton(caption, QMessageBox::ActionRole);
    // The last caption serves as both Enter and Escape. With an empty list, value(-1) yields null
    // and no default is set.
    if (QPushButton* last = qobject_cast<QPushButton*>(added.value(added.size() - 1))) {
        box.setDefaultButton(last);
        box.setEscapeButton(last);
    }
    box.exec();
    // A dismissed box reports the escape button, which is the last one, and a clicked button not
    // among the added also falls back to the last index. For {"Copy", "Move", "Cancel"}, Escape
    // gives 2; with no captions the result is -1.
    const int pressed = int(added.indexOf(box.clickedButton()));
    return pressed < 0 ? int(buttons.size()) - 1 : pressed;
}

std::optional<QString> RealDialogs::input(QWidget* parent, const QString& title, const QString& prompt,
                                          const QString& initial) {
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, initial, &ok);
    // Cancel yields std::nullopt, so an accepted empty text stays distinct as an empty QString.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> RealDialogs::secretInput(QWidget* parent, const QString& title,
                                                const QString& prompt) {
    bool ok = false;
    // Password echo hides the typed text, and no initial value is offered.
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Password, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString RealDialogs::openFile(QWidget* parent, const QString& caption, const QString& dir,
                              const QString& filter) {
    // An empty string means the operator cancelled.
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString RealDialogs::saveFile(QWidget* parent, const QString& caption, const QString& dir,
                              const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString RealDialogs::chooseFolder(QWidget* parent, const QString& caption, const QString& dir) {
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

void RealDialogs::setClipboardText(const QString& text) {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

QString RealDialogs::clipboardText() {
    return QApplication::clipboard()->text();
}

void RealDialogs::setClipboardData(const QString& mimeType, const QByteArray& data, const QString& text) {
    auto* mime = new QMimeData; // the clipboard owns it
    // One entry carries the custom bytes for clipboardData and a plain-text copy for programs that
    // read only text.
    mime->setData(mimeType, data);
    mime->setText(text);
    QApplication::clipboard()->setMimeData(mime);
}

QByteArray RealDialogs::clipboardData(const QString& mimeType) {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // Empty when the clipboard holds no data or none of that type.
    return mime ? mime->data(mimeType) : QByteArray();
}
