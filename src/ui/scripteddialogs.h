#pragma once

#include "ui/dialogs.h"

#include <QList>
#include <QStringList>
#include <deque>

// Dialogs for tests: records every prompt shown and answers questions, input boxes and choosers
// from a queue of expectations. Install it for the length of a test (the guard below does so) and
// check `finish()` at the end: every expected prompt was used and nothing unexpected was asked.
class ScriptedDialogs final : public Dialogs {
public:
    enum class Kind { Message, Question, SaveQuestion, Choice, Input, OpenFile, SaveFile, Folder };

    struct Shown {
        Kind kind;
        Icon icon;
        QString title;
        QString text;
        Default defaultAnswer = Default::Yes; // questions only: what Enter would answer
        QString offered;                      // save-file dialogs: the path offered to begin with
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Queue the answer to the next prompt of that kind.
    void answerQuestion(bool yes);
    // The same, and the question must be asked with Enter giving `expectedDefault`; else finish()
    // reports it.
    void answerQuestion(bool yes, Default expectedDefault);
    void answerSaveQuestion(SaveChoice choice);
    // The button captioned `button`; finish() reports a choice that offers no such button.
    void answerChoice(const QString& button);
    void answerInput(std::optional<QString> text);
    void answerOpenFile(const QString& path);
    void answerSaveFile(const QString& path);
    void answerFolder(const QString& path);

    const QList<Shown>& shown() const { return m_shown; }
    // The texts of every prompt shown, in order.
    QStringList texts() const;
    // The text of the last prompt, or empty text.
    QString lastText() const;
    void clearShown() { m_shown.clear(); }

    // Empty when every queued answer was used and no prompt came unanswered; else what went wrong.
    QString finish();

    void message(QWidget* parent, Icon icon, const QString& title, const QString& text) override;
    bool question(QWidget* parent, Icon icon, const QString& title, const QString& text,
                  Default defaultAnswer) override;
    SaveChoice saveQuestion(QWidget* parent, const QString& title, const QString& text) override;
    int choose(QWidget* parent, Icon icon, const QString& title, const QString& text,
               const QStringList& buttons) override;
    std::optional<QString> input(QWidget* parent, const QString& title, const QString& prompt,
                                 const QString& initial) override;
    QString openFile(QWidget* parent, const QString& caption, const QString& dir,
                     const QString& filter) override;
    QString saveFile(QWidget* parent, const QString& caption, const QString& dir,
                     const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& caption, const QString& dir) override;
    void setClipboardText(const QString& text) override {
        m_clipboard = text;
        m_clipboardMime.clear();
        m_clipboardData.clear();
    }
    QString clipboardText() override { return m_clipboard; }
    void setClipboardData(const QString& mimeType, const QByteArray& data, const QString& text) override {
        m_clipboard = text;
        m_clipboardMime = mimeType;
        m_clipboardData = data;
    }
    QByteArray clipboardData(const QString& mimeType) override {
        return mimeType == m_clipboardMime ? m_clipboardData : QByteArray();
    }

private:
    struct Answer {
        Kind kind;
        bool yes = false;
        std::optional<QString> text;
        SaveChoice choice = SaveChoice::Cancel;
        std::optional<Default> expectedDefault = std::nullopt;
    };
    std::optional<QString> take(Kind kind, const QString& shownText, bool* yes = nullptr,
                                SaveChoice* choice = nullptr);

    std::deque<Answer> m_answers;
    QList<Shown> m_shown;
    QStringList m_problems;
    QString m_clipboard;
    QString m_clipboardMime;
    QByteArray m_clipboardData;
};
