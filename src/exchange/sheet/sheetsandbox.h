#pragma once

#include "base/result.h"

#include <QString>

// The reader parses files from outside with C libraries that have had memory faults. Before it
// parses anything it confines itself, so that such a fault can do nothing but end the reader:
// no network, no writes, no new processes, no file opened but the workbook.
namespace sheet {

struct Confinement {
    bool landlock = false; // files limited to the workbook by the kernel's Landlock
    bool seccomp = false;  // system calls limited by a seccomp filter
};

// Limits the memory and processor time the reader may take, whatever a workbook holds. Under
// AddressSanitizer, whose shadow memory already spans terabytes of address space, the address-space
// limit counts from what is mapped at the call.
void limitResources();

// Confines the running process to reading `workbook` (and the character-set tables of the C
// library, which the .xls reader loads to convert text). Landlock where the kernel has it; the
// seccomp filter always: read-only opens, no sockets, no new processes or programs. Fails when
// neither can be had, so that a reader never parses unconfined.
Result<Confinement> confineToReading(const QString& workbook);

} // namespace sheet
