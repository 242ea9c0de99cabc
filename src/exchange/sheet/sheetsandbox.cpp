#include "exchange/sheet/sheetsandbox.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <link.h>
#include <linux/landlock.h>
#include <seccomp.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define HEMLUN_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEMLUN_UNDER_ASAN 1
#endif
#endif

#ifdef HEMLUN_UNDER_ASAN
// The leak check at exit runs a tracer in a new process, which the confinement forbids.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
#endif

namespace sheet {

namespace {

// A 100,000-line workbook reads in under 30 MB; a bomb that inflates to one huge text stops here
// with "工作簿过大", so the reader and the program together stay well under 600 MB.
constexpr rlim_t kMemoryBytes = 384ULL << 20;
constexpr rlim_t kProcessorSeconds = 300;

#ifdef Q_OS_LINUX

#ifdef HEMLUN_UNDER_ASAN
// The address space mapped now, from /proc/self/statm (in pages); 0 when it cannot be read.
rlim_t mappedBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray pages = statm.readLine(64).split(' ').value(0);
    return rlim_t(pages.toULongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
}
#endif

// Landlock's rights by the kernel's ABI version; the header of the build may know fewer.
constexpr uint64_t kFsRightsV1 = (1ULL << 13) - 1; // execute … make_sym
constexpr uint64_t kFsRefer = 1ULL << 13;          // v2
constexpr uint64_t kFsTruncate = 1ULL << 14;       // v3
constexpr uint64_t kFsIoctlDev = 1ULL << 15;       // v5
constexpr uint64_t kNetBindConnectTcp = 3;         // v4
constexpr uint64_t kScopeSocketAndSignal = 3;      // v6

struct RulesetAttributes {
    uint64_t handledAccessFs;
    uint64_t handledAccessNet;
    uint64_t scoped;
};

// The folder glibc loads its character-set converters from, found by loading one; empty when the
// converters are built in.
std::string converterFolder() {
    const iconv_t probe = iconv_open("UTF-8", "CP936");
    if (probe != iconv_t(-1))
        iconv_close(probe);
    std::string folder;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const char* at = info->dlpi_name ? std::strstr(info->dlpi_name, "/gconv/") : nullptr;
            if (at)
                static_cast<std::string*>(out)->assign(info->dlpi_name, size_t(at - info->dlpi_name) + 6);
            return at ? 1 : 0;
        },
        &folder);
    return folder;
}

bool allowReading(int ruleset, const char* path, uint64_t rights) {
    const int fd = open(path, O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;
    landlock_path_beneath_attr rule{};
    rule.allowed_access = rights;
    rule.parent_fd = fd;
    const bool added = syscall(__NR_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
    close(fd);
    return added;
}

// Files: only the workbook may be read, and the converters' folder; nothing may be written,
// made, removed or run. Network and signals to other processes too, where the kernel knows them.
bool applyLandlock(const QByteArray& workbook) {
    const long abi = syscall(__NR_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1)
        return false;
    RulesetAttributes attributes{kFsRightsV1, 0, 0};
    size_t size = sizeof(uint64_t);
    if (abi >= 2)
        attributes.handledAccessFs |= kFsRefer;
    if (abi >= 3)
        attributes.handledAccessFs |= kFsTruncate;
    if (abi >= 4) {
        attributes.handledAccessNet = kNetBindConnectTcp;
        size = 2 * sizeof(uint64_t);
    }
    if (abi >= 5)
        attributes.handledAccessFs |= kFsIoctlDev;
    if (abi >= 6) {
        attributes.scoped = kScopeSocketAndSignal;
        size = 3 * sizeof(uint64_t);
    }
    const int ruleset = int(syscall(__NR_landlock_create_ruleset, &attributes, size, 0));
    if (ruleset < 0)
        return false;
    bool ok = allowReading(ruleset, workbook.constData(), LANDLOCK_ACCESS_FS_READ_FILE);
    if (const std::string folder = converterFolder(); ok && !folder.empty())
        ok = allowReading(ruleset, folder.c_str(), LANDLOCK_ACCESS_FS_READ_FILE);
    ok = ok && syscall(__NR_landlock_restrict_self, ruleset, 0) == 0;
    close(ruleset);
    return ok;
}

// System calls: what reading a file and writing the frame to the open standard output take, and
// nothing else. Whatever is not listed fails with EPERM; sockets, new processes, programs, and
// opens for writing among them.
bool applySeccomp() {
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (!filter)
        return false;
    const int allowed[] = {
        SCMP_SYS(read),           SCMP_SYS(readv),           SCMP_SYS(pread64),
        SCMP_SYS(write),          SCMP_SYS(writev),          SCMP_SYS(lseek),
        SCMP_SYS(close),          SCMP_SYS(fstat),           SCMP_SYS(newfstatat),
        SCMP_SYS(stat),           SCMP_SYS(lstat),           SCMP_SYS(statx),
        SCMP_SYS(access),         SCMP_SYS(faccessat),       SCMP_SYS(faccessat2),
        SCMP_SYS(readlink),       SCMP_SYS(readlinkat),      SCMP_SYS(getcwd),
        SCMP_SYS(fcntl),          SCMP_SYS(getdents64),      SCMP_SYS(mmap),
        SCMP_SYS(munmap),         SCMP_SYS(mremap),          SCMP_SYS(mprotect),
        SCMP_SYS(madvise),        SCMP_SYS(brk),             SCMP_SYS(futex),
        SCMP_SYS(exit),           SCMP_SYS(exit_group),      SCMP_SYS(rt_sigreturn),
        SCMP_SYS(rt_sigaction),   SCMP_SYS(rt_sigprocmask),  SCMP_SYS(sigaltstack),
        SCMP_SYS(clock_gettime),  SCMP_SYS(clock_getres),    SCMP_SYS(gettimeofday),
        SCMP_SYS(nanosleep),      SCMP_SYS(clock_nanosleep), SCMP_SYS(sched_yield),
        SCMP_SYS(sched_getaffinity), SCMP_SYS(getpid),       SCMP_SYS(gettid),
        SCMP_SYS(getuid),         SCMP_SYS(geteuid),         SCMP_SYS(getgid),
        SCMP_SYS(getegid),        SCMP_SYS(getrandom),       SCMP_SYS(getrlimit),
        SCMP_SYS(uname),          SCMP_SYS(sysinfo),         SCMP_SYS(restart_syscall),
        SCMP_SYS(set_robust_list), SCMP_SYS(rseq),
        // A pipe reaches nothing outside the reader; the sanitizers' checks of a pointer use one.
        SCMP_SYS(pipe),           SCMP_SYS(pipe2),
    };
    bool ok = true;
    for (const int call : allowed)
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0;
    // Opens for reading only: no write access, no file made or emptied.
    const scmp_datum_t writing = O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND | 020000000 /* __O_TMPFILE */;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(openat), 1,
                                SCMP_A2(SCMP_CMP_MASKED_EQ, writing, O_RDONLY)) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(open), 1,
                                SCMP_A1(SCMP_CMP_MASKED_EQ, writing, O_RDONLY)) == 0;
    // isatty() on the standard streams; a limit read, never set; a signal only to the reader itself
    // (abort, a sanitizer's report).
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(ioctl), 1, SCMP_A1(SCMP_CMP_EQ, TCGETS)) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(prlimit64), 1, SCMP_A2(SCMP_CMP_EQ, 0)) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1,
                                SCMP_A0(SCMP_CMP_EQ, scmp_datum_t(getpid()))) == 0;
    // glibc tries these first and falls back on ENOSYS to calls the filter can judge.
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(openat2), 0) == 0;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0) == 0;
    ok = ok && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return ok;
}

#endif

} // namespace

void limitResources() {
#ifdef Q_OS_UNIX
    rlim_t memory = kMemoryBytes;
#if defined(Q_OS_LINUX) && defined(HEMLUN_UNDER_ASAN)
    memory += mappedBytes();
#endif
    const rlimit addressSpace{memory, memory};
    setrlimit(RLIMIT_AS, &addressSpace);
    const rlimit cpu{kProcessorSeconds, kProcessorSeconds};
    setrlimit(RLIMIT_CPU, &cpu);
#endif
}

Result<Confinement> confineToReading(const QString& workbook) {
    Confinement confinement;
#ifdef Q_OS_LINUX
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return Status::failure(QStringLiteral("读取程序无法限制自身的权限"));
    confinement.landlock = applyLandlock(QFile::encodeName(workbook));
    confinement.seccomp = applySeccomp();
    if (!confinement.seccomp)
        return Status::failure(QStringLiteral("读取程序无法限制自身的系统调用"));
#else
    Q_UNUSED(workbook)
#endif
    return confinement;
}

} // namespace sheet
