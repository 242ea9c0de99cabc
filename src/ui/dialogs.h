#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// Every message box, question, input box, file or folder chooser and clipboard access of the program
// goes through this interface. The program installs the real one; tests install a scripted one, so
// a test can drive a real window end to end without a modal box blocking it.
class Dialogs {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    // The answer Enter gives. Every question names it: No wherever Yes deletes, discards, overwrites
    // or breaks a safeguard, so that a hurried Enter loses nothing.
    enum class Default { Yes, No };
    // The answers to "save the changes first?".
    enum class SaveChoice { Save, Discard, Cancel };

    virtual ~Dialogs() = default;

    // A message with an OK button.
    virtual void message(QWidget* parent, Icon icon, const QString& title, const QString& text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool question(QWidget* parent, Icon icon, const QString& title, const QString& text,
                          Default defaultAnswer) = 0;
    // 保存 / 不保存 / 取消 about unsaved changes; Enter saves, Escape cancels.
    virtual SaveChoice saveQuestion(QWidget* parent, const QString& title, const QString& text) = 0;
    // A choice among buttons captioned `buttons`, the last being the one that does nothing: Enter
    // and Escape answer it. The index of the button pressed.
    virtual int choose(QWidget* parent, Icon icon, const QString& title, const QString& text,
                       const QStringList& buttons) = 0;
    // An input box; nullopt when cancelled.
    virtual std::optional<QString> input(QWidget* parent, const QString& title, const QString& prompt,
                                         const QString& initial = QString()) = 0;
    // An input box whose text is not shown as typed (a password); nullopt when cancelled. Tests
    // answer it as an input box.
    virtual std::optional<QString> secretInput(QWidget* parent, const QString& title, const QString& prompt) {
        return input(parent, title, prompt);
    }
    // File and folder choosers; an empty text when cancelled.
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& dir,
                             const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& dir,
                             const QString& filter) = 0;
    virtual QString chooseFolder(QWidget* parent, const QString& caption, const QString& dir) = 0;

    virtual void setClipboardText(const QString& text) = 0;
    virtual QString clipboardText() = 0;
    // The clipboard holding `data` as `mimeType` for this program and `text` for any other.
    virtual void setClipboardData(const QString& mimeType, const QByteArray& data, const QString& text) = 0;
    // What the clipboard holds as `mimeType`; empty when it holds none.
    virtual QByteArray clipboardData(const QString& mimeType) = 0;

    // The dialogs in force; the real ones unless a test installed others.
    static Dialogs& current();
    // Installs `dialogs` (not owned) in place of the current ones; nullptr restores the real ones.
    static void install(Dialogs* dialogs);
};

// The system's usual box: information icon, title "软件提示".
void showInfo(QWidget* parent, const QString& text);
// The system's usual question: Yes/No, question icon, title "软件提示"; Enter gives `defaultAnswer`.
bool askYesNo(QWidget* parent, const QString& text, Dialogs::Default defaultAnswer);
// A database failure: "数据库错误：" and the reason, critical icon, title "软件提示".
void showDatabaseError(QWidget* parent, const QString& reason);

inline const QString kSoftwareHint = QStringLiteral("软件提示");
inline const QString kAppTitle = QStringLiteral("Hemlun增值税发票打印管理软件");
