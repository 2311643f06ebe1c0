// Thin wrappers around the DOS and printer services: search, drive, directory, disk, printer.
#pragma once
#include <cstdint>
#include <string>

#include "console/console.h"

// DOS find first (INT 21h 4Eh) for spec (ending with a NUL) and the attribute mask; the
// current DTA is then copied into dta, as many bytes as dta is long. result: 0 or the DOS error.
void FindFirst(Console& c, const std::string& spec, int mask, std::string& dta, int& result);
// DOS find next (4Fh), with the same copy and result.
void FindNext(Console& c, std::string& dta, int& result);
// The current directory of the default drive as an ASCIIZ text (no drive, no leading
// backslash) written over the buffer's bytes; the buffer grows when the path needs more room.
void GetCurrentDir(Console& c, std::string& buffer);
// The current drive, 0 = A.
int GetDrive(Console& c);
// Size and free space of a drive (0 the default, 1 = A), in 64 bits.
int64_t DiskTotalBytes(Console& c, int drive);
int64_t DiskFreeBytes(Console& c, int drive);
// -1 when the printer's status says not busy and selected, else 0.
int PrinterReady(Console& c, int printer);
