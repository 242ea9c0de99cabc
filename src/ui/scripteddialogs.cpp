/*
 * Stands in for Dialogs in tests. Every prompt is appended to m_shown, then take pops the front of
 * the answer queue if its kind matches. A mismatch or an empty queue records an "unexpected"
 * problem, leaves the queue untouched and returns the harmless result: false, Cancel, the last
 * button, nullopt or an empty path. finish() gathers those problems plus one for each unused
 * answer, then empties both lists.
 */
#include "ui/scripteddialogs.h"

namespace {
// These names appear in finish() and in problem texts; an unlisted value gives an empty name.
QString kindName(ScriptedDialogs::Kind kind) {
    switch (kind) {
    case ScriptedDialogs::Kind::Message:
        return QStringLiteral("message");
    case ScriptedDialogs::Kind::Question:
        return QStringLiteral("question");
    case ScriptedDialogs::Kind::SaveQuestion:
        return QStringLiteral("save-question");
    case ScriptedDialogs::Kind::Choice:
        return QStringLiteral("choice");
    case ScriptedDialogs::Kind::Input:
        return QStringLiteral("input");
    case ScriptedDialogs::Kind::OpenFile:
        return QStringLiteral("open-file");
    case ScriptedDialogs::Kind::SaveFile:
        return QStringLiteral("save-file");
    case ScriptedDialogs::Kind::Folder:
        return QStringLiteral("folder");
    }
    return {};
}
} // namespace

// Hands itself to Dialogs::install for its lifetime and installs nullptr on destruction, so it
// belongs to the scope of one test.
ScriptedDialogs::ScriptedDialogs() {
    Dialogs::install(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    Dialogs::install(nullptr);
}

void ScriptedDialogs::answerQuestion(bool yes) {
    m_answers.push_back({Kind::Question, yes, std::nullopt});
}

void ScriptedDialogs::answerQuestion(bool yes, Default expectedDefault) {
    Answer answer{Kind::Question, yes, std::nullopt};
    answer.expectedDefault = expectedDefault;
    m_answers.push_back(answer);
}

void ScriptedDialogs::answerSaveQuestion(SaveChoice choice) {
    // The yes field is unused for save questions; the choice travels in its own field.
    Answer answer{Kind::SaveQuestion, false, std::nullopt};
    answer.choice = choice;
    m_answers.push_back(answer);
}

void ScriptedDialogs::answerChoice(const QString& button) {
    m_answers.push_back({Kind::Choice, false, button});
}

void ScriptedDialogs::answerInput(std::optional<QString> text) {
    m_answers.push_back({Kind::Input, false, std::move(text)});
}

void ScriptedDialogs::answerOpenFile(const QString& path) {
    m_answers.push_back({Kind::OpenFile, false, path});
}

void ScriptedDialogs::answerSaveFile(const QString& path) {
    m_answers.push_back({Kind::SaveFile, false, path});
}

void ScriptedDialogs::answerFolder(const QString& path) {
    m_answers.push_back({Kind::Folder, false, path});
}

QStringList ScriptedDialogs::texts() const {
    QStringList all;
    for (const Shown& s : m_shown)
        all << s.text;
    return all;
}

QString ScriptedDialogs::lastText() const {
    return m_shown.isEmpty() ? QString() : m_shown.last().text;
}

// Problems come first, in the order they arose, followed by leftover answers in queue order, all
// joined by "; ", e.g. "unexpected question: Delete?; unused input answer".
QString ScriptedDialogs::finish() {
    QStringList problems = m_problems;
    for (const Answer& a : m_answers)
        problems << QStringLiteral("unused %1 answer").arg(kindName(a.kind));
    m_answers.clear();
    m_problems.clear();
    return problems.join(QStringLiteral("; "));
}

std::optional<QString> ScriptedDialogs::take(Kind kind, const QString& shownText, bool* yes,
                                             SaveChoice* choice) {
    // Only the front answer is compared, and no later answer of the right kind is searched for. On
    // a mismatch that answer stays queued, so finish() also reports it as unused unless a later
    // prompt of its kind takes it.
    if (m_answers.empty() || m_answers.front().kind != kind) {
        m_problems << QStringLiteral("unexpected %1: %2").arg(kindName(kind), shownText);
        if (yes)
            *yes = false;
        if (choice)
            *choice = SaveChoice::Cancel;
        return std::nullopt;
    }
    if (yes)
        *yes = m_answers.front().yes;
    if (choice)
        *choice = m_answers.front().choice;
    // The text is copied out before pop_front destroys the answer. hasText keeps a queued nullopt
    // (a cancelled input) apart from an empty string.
    QString text = m_answers.front().text.value_or(QString());
    const bool hasText = m_answers.front().text.has_value();
    m_answers.pop_front();
    return hasText ? std::optional<QString>(text) : std::nullopt;
}

void ScriptedDialogs::message(QWidget*, Icon icon, const QString& title, const QString& text) {
    // Messages need no answer and take nothing from the queue; Default::Yes only fills the field.
    m_shown.append({Kind::Message, icon, title, text, Default::Yes, QString()});
}

bool ScriptedDialogs::question(QWidget*, Icon icon, const QString& title, const QString& text,
                               Default defaultAnswer) {
    m_shown.append({Kind::Question, icon, title, text, defaultAnswer, QString()});
    // The Enter check runs before take, and only when the front answer is a question that carries
    // an expected default. A mismatch is reported, yet the answer is still used.
    if (!m_answers.empty() && m_answers.front().kind == Kind::Question && m_answers.front().expectedDefault &&
        *m_answers.front().expectedDefault != defaultAnswer)
        m_problems << QStringLiteral("question with Enter answering %1: %2")
                          .arg(defaultAnswer == Default::Yes ? QStringLiteral("是") : QStringLiteral("否"),
                               text);
    bool yes = false;
    take(Kind::Question, text, &yes);
    return yes;
}

Dialogs::SaveChoice ScriptedDialogs::saveQuestion(QWidget*, const QString& title, const QString& text) {
    m_shown.append({Kind::SaveQuestion, Icon::Question, title, text, Default::Yes, QString()});
    SaveChoice choice = SaveChoice::Cancel;
    take(Kind::SaveQuestion, text, nullptr, &choice);
    return choice;
}

int ScriptedDialogs::choose(QWidget*, Icon icon, const QString& title, const QString& text,
                            const QStringList& buttons) {
    m_shown.append({Kind::Choice, icon, title, text, Default::Yes, QString()});
    // A missing answer and an unknown caption both give the last index, as RealDialogs returns
    // when its box is dismissed.
    const int nothing = int(buttons.size()) - 1;
    const std::optional<QString> button = take(Kind::Choice, text);
    if (!button)
        return nothing;
    const int index = int(buttons.indexOf(*button));
    if (index < 0) {
        m_problems << QStringLiteral("no button %1 in choice: %2").arg(*button, text);
        return nothing;
    }
    return index;
}

std::optional<QString> ScriptedDialogs::input(QWidget*, const QString& title, const QString& prompt,
                                              const QString&) {
    m_shown.append({Kind::Input, Icon::None, title, prompt, Default::Yes, QString()});
    // Returns the queued text, or nullopt when answerInput queued nullopt to act as Cancel; the
    // initial text is ignored.
    return take(Kind::Input, prompt);
}

QString ScriptedDialogs::openFile(QWidget*, const QString& caption, const QString&, const QString&) {
    m_shown.append({Kind::OpenFile, Icon::None, caption, QString(), Default::Yes, QString()});
    return take(Kind::OpenFile, caption).value_or(QString());
}

QString ScriptedDialogs::saveFile(QWidget*, const QString& caption, const QString& dir, const QString&) {
    // Only save-file prompts record their dir, in Shown::offered.
    m_shown.append({Kind::SaveFile, Icon::None, caption, QString(), Default::Yes, dir});
    return take(Kind::SaveFile, caption).value_or(QString());
}

QString ScriptedDialogs::chooseFolder(QWidget*, const QString& caption, const QString&) {
    m_shown.append({Kind::Folder, Icon::None, caption, QString(), Default::Yes, QString()});
    return take(Kind::Folder, caption).value_or(QString());
}
