/*
 * Keeps the command's connection options in one function-local static that use sets, and builds on
 * it. describe fills a server description with the --user account and the lock limit. open retries
 * a refused connection with a password read from the controlling terminal. newPassword and
 * lockStopMessage serve the account and lock messages of commands. use must run before describe or
 * open for the options to apply; until then the defaults of Options hold.
 */
#include "app/commandconnection.h"

#include "app/databasesettings.h"
#include "store/serverwait.h"

#include <QFile>
#include <QTextStream>
#include <cstdio>
#ifndef _WIN32
#include <termios.h>
#include <unistd.h>
#endif

namespace commandconnection {
namespace {

// A function-local static, made on first use, so every caller shares the one Options.
Options& current() {
    static Options options;
    return options;
}

constexpr int kPasswordTries = 3;

// The password typed on the controlling terminal, not echoed; none when there is no terminal.
std::optional<QString> askOnTerminal(const QString& prompt) {
#ifdef _WIN32
    Q_UNUSED(prompt);
    return std::nullopt;
#else
    FILE* tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return std::nullopt;
    const int fd = fileno(tty);
    // Keeps the terminal's settings so that echo can be put back after the read.
    termios before{};
    if (tcgetattr(fd, &before) != 0) {
        std::fclose(tty);
        return std::nullopt;
    }
    termios silent = before;
    silent.c_lflag &= ~tcflag_t(ECHO);
    std::fputs(prompt.toLocal8Bit().constData(), tty);
    std::fflush(tty);
    // TCSAFLUSH also drops input typed before the prompt, so only what follows the prompt is read.
    tcsetattr(fd, TCSAFLUSH, &silent);
    QByteArray typed;
    // Reads up to the newline or end of file; the newline itself is not kept.
    for (int c; (c = std::fgetc(tty)) != EOF && c != '\n';)
        typed += char(c);
    tcsetattr(fd, TCSAFLUSH, &before);
    std::fputs("\n", tty);
    std::fclose(tty);
    return QString::fromLocal8Bit(typed);
#endif
}

} // namespace

void use(const Options& options) {
    current() = options;
}

const Options& options() {
    return current();
}

Result<ConnectionDescription> describe(const QString& folder) {
    Result<ConnectionDescription> d = datafolder::databaseDescription(folder);
    if (!d || d->backend != ConnectionDescription::Backend::Postgresql)
        return d;
    if (!current().user.isEmpty())
        d.value().user = current().user;
    // Seconds become milliseconds: the default 30 gives 30000.
    d.value().lockLimitMs = current().lockWaitSeconds * 1000;
    return d;
}

Result<std::shared_ptr<Database>> open(ConnectionDescription description, Database::Creation creation,
                                       Database::ForeignObjects foreign) {
    // Each pass opens anew. A failure is retried only when the server wants a password, or refused
    // one that was sent. With kPasswordTries 3, at most three passwords are asked, and the fourth
    // open's result is returned whatever it is.
    for (int tries = 0;; ++tries) {
        Result<std::shared_ptr<Database>> db = Database::open(description, creation, {}, foreign);
        const bool wanted = Database::wantsPassword(db.status());
        // A refusal leads to another try only when a password had been sent.
        const bool refused = Database::passwordRefused(db.status()) && !description.password.isEmpty();
        if (db || (!wanted && !refused) || tries >= kPasswordTries)
            return db;
        const QString prompt = wanted ? QStringLiteral("数据库服务器（%1）要求输入密码：").arg(description.where())
                                      : QStringLiteral("密码不对，请重新输入（%1）：").arg(description.where());
        const std::optional<QString> password = askOnTerminal(prompt);
        // No terminal, or an empty answer, ends the tries with the server's own failure.
        if (!password || password->isEmpty())
            return db;
        description.password = *password;
    }
}

std::optional<QString> newPassword(const QString& whom) {
    QString password;
#ifndef _WIN32
    if (isatty(STDIN_FILENO)) {
        const std::optional<QString> first = askOnTerminal(QStringLiteral("请输入%1的新密码：").arg(whom));
        const std::optional<QString> second = askOnTerminal(QStringLiteral("请再输入一次："));
        if (!first || !second)
            return std::nullopt;
        if (*first != *second) {
            QTextStream(stderr) << QStringLiteral("两次输入的密码不一致。") << Qt::endl;
            return std::nullopt;
        }
        password = *first;
    } else
#endif
    {
        QFile in;
        // Unbuffered: the next account's line stays in standard input for the next question.
        if (!in.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered))
            return std::nullopt;
        password = QString::fromLocal8Bit(in.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    }
    // Surrounding spaces are dropped on both paths, so a line of only spaces counts as no
    // password.
    password = password.trimmed();
    if (password.isEmpty())
        return std::nullopt;
    return password;
}

std::optional<QString> lockStopMessage() {
    const std::optional<QString> holder = serverwait::takeLockTimeout();
    if (!holder)
        return std::nullopt;
    // Unknown (the wait was too short to look): the command's own message says it.
    if (holder->isEmpty())
        return QString();
    return QStringLiteral("等待另一工作站释放所需的数据已超过 %1 秒，已停止：%2。请稍后再试，或用 --lock-wait "
                          "秒数 等待更久。")
        .arg(current().lockWaitSeconds)
        .arg(*holder);
}

} // namespace commandconnection
