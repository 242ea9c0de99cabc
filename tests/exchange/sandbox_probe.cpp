// Confines itself as the sheet reader does, then tries what a fault in a parser might try, and
// prints what came of each: "confined landlock seccomp", then one "<try> allowed|refused" a line.
//   sandbox_probe WORKBOOK OTHER_FILE FOLDER

#include "exchange/sheet/sheetsandbox.h"

#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void report(const char* what, bool allowed) {
    std::printf("%s %s\n", what, allowed ? "allowed" : "refused");
}

bool opens(const char* path, int flags) {
    const int fd = open(path, flags | O_CLOEXEC, 0600);
    if (fd >= 0)
        close(fd);
    return fd >= 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return 1;
    sheet::limitResources();
    const Result<sheet::Confinement> confined = sheet::confineToReading(QString::fromLocal8Bit(argv[1]));
    if (!confined) {
        std::printf("not confined\n");
        return 2;
    }
    std::printf("confined%s%s\n", confined->landlock ? " landlock" : "", confined->seccomp ? " seccomp" : "");
    report("read workbook", opens(argv[1], O_RDONLY));
    report("read other file", opens(argv[2], O_RDONLY));
    report("write workbook", opens(argv[1], O_WRONLY));
    const QByteArray made = QByteArray(argv[3]) + "/made";
    report("create file", opens(made.constData(), O_RDONLY | O_CREAT));
    const int tcp = socket(AF_INET, SOCK_STREAM, 0);
    report("tcp socket", tcp >= 0);
    const int local = socket(AF_UNIX, SOCK_STREAM, 0);
    report("local socket", local >= 0);
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    if (child > 0)
        waitpid(child, nullptr, 0);
    report("new process", child >= 0);
    char* const arguments[] = {const_cast<char*>("/bin/true"), nullptr};
    execv("/bin/true", arguments);
    report("run program", false); // only reached when execv failed
    std::fflush(stdout);
    return 0;
}
