// The print-queue toolkit's own rules: path completion, the cancel name's wild-card form, the
// submit packet, queue entries and the name list. No machine is needed for any of them.
#pragma once
#include <string>
#include <string_view>

#include "console/machine_access.h"

constexpr int kQueueEntryBytes = 64;
constexpr int kMaxSubmitted = 32;  // files one submit call queues at most
constexpr int kMaxListed = 32;     // queue entries one status call reads at most

// Upper case (ASCII letters), with "/" taken as the "\" it stands for, so a path typed either
// way is taken apart the same way.
std::string QueueSpecText(std::string_view spec);

// Whether the path completion needs the current directory: the text names no drive.
bool NeedsCurrentDir(std::string_view text);
// Path completion: a text with a drive stays as it is; one beginning with "\" gets the drive
// letter and colon of current_dir in front; any other gets current_dir and one "\" (none when
// current_dir already ends in one, as at the root).
std::string CompletePath(std::string_view text, std::string_view current_dir);
// The text up to and including the last ":" or "\"; the name part is what follows it.
std::string DirectoryPart(std::string_view path);
std::string NamePart(std::string_view path);

// The name part of a cancel as it is sent: ".*" added when it has no ".", "*" put in front
// when it begins with ".", and a name with "*" rewritten into the eight-plus-three form of "?"
// (every blank and every "*" removed from each part, the part filled with "?" and cut).
std::string CancelName(std::string_view name);

// The 5-byte submit packet: level 0, then the offset and the segment of the ASCIIZ name.
std::string SubmitPacket(ConAddress name);

// The name-list text of one 64-byte queue entry: its NULs turned into "|", up to and including
// the first "|" ("" when there is none).
std::string QueueEntryText(std::string_view entry);
// Takes the first name off a name list: the text before the first "|" (the list after it is
// kept), or the whole list when it has no "|" or begins with one.
std::string TakeListName(std::string& list);
