// Host directories as DOS sees them: listing, look-up by the names DOS gives, attributes, and
// opening the regular files among them.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_rules.h"

namespace pc {

// One usable entry of a host directory: its host name, its DOS name, and what stat says.
struct HostEntry {
  std::string host;
  std::string dos;
  bool dir = false;
  struct stat st {};
};

// A regular file or a directory, following links; anything else does not exist for DOS.
bool StatUsable(const std::string& path, struct stat& st);
std::string Join(const std::string& dir, const std::string& name);
// The usable entries of a host directory, sorted by host name, with their DOS names.
bool ListHostDir(const std::string& dir, std::vector<HostEntry>& out);
// Whether a name is dots only ("." , "..", "...").
bool AllDots(std::string_view s);
// The entry a name given to DOS stands for: its host name exactly, its DOS name, or its host
// name in another case (the first in sorted order).
const HostEntry* MatchName(const std::vector<HostEntry>& list, std::string_view given);
// Finds one name in a host directory; the exact host name is tried first without a listing.
bool LookUp(const std::string& dir, std::string_view given, HostEntry& found);
// The DOS attributes of a host entry: directory or archive, read-only, hidden (a leading dot).
uint8_t AttrOf(const std::string& host, const struct stat& st);
// Opens a regular file without ever waiting on a FIFO or a device: 0 or a DOS error. With
// O_CREAT | O_EXCL in flags a name that exists is access denied, never opened.
int OpenRegular(const std::string& path, int flags, int& fd);

}  // namespace pc
