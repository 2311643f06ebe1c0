// INT 21h: the DOS services the programs call, and their state: the DOS view of the host file
// system, the disk transfer area, the searches kept between find first and find next, the
// version and the disk geometry reported.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/memory.h"
#include "platform/core/regs.h"
#include "platform/dos/dosfs.h"

namespace pc {

// The disk as INT 21h function 36h describes it: clusters large enough that the 16-bit cluster
// counts carry the whole disk (more sectors a cluster first, then sectors up to 32 KiB).
struct DiskGeometry {
  uint16_t sectors_per_cluster = 1;
  uint16_t bytes_per_sector = 512;
  uint16_t free_clusters = 0;
  uint16_t total_clusters = 0;
};
DiskGeometry DiskGeometryOf(const DiskSpace& d);

// Searches kept between find first and find next (the newest few are kept).
class DosSearches {
 public:
  uint32_t Keep(std::vector<DosEntry> entries);
  // Entry `index` of a kept search, or null past its end (the search is then dropped) or when
  // the search is no longer kept.
  const DosEntry* Entry(uint32_t id, size_t index);

 private:
  std::map<uint32_t, std::vector<DosEntry>> searches_;
  uint32_t next_search_ = 1;
};

// The DOS of the machine: INT 21h on the memory its calls point into.
class Dos {
 public:
  // root: the host directory that is C:\; host_cwd: the host working directory.
  Dos(const std::string& root, const std::string& host_cwd) : fs_(root, host_cwd) {}

  // INT 21h; AH=40h (write), the most frequent call, has a way of its own.
  void Int21(Memory& m, Regs& r);
  void Int21Write(Memory& m, Regs& r);

  // The DOS view of the host file system.
  DosFs& fs() { return fs_; }
  // The version function 30h reports: 5.00, unless a test machine is set to another.
  void SetVersion(int major, int minor) { version_ = uint16_t((minor & 0xFF) << 8 | (major & 0xFF)); }
  // The disk function 36h reports: the host's, unless a test machine is set to another.
  void SetDiskSpace(std::optional<DiskSpace> disk) { disk_ = disk; }

 private:
  DosFs fs_;
  DosSearches searches_;
  uint16_t dta_seg_ = seg::kConsoleDta, dta_off_ = 0;
  uint16_t version_ = 0x0005;  // AL major, AH minor
  std::optional<DiskSpace> disk_;
};

}  // namespace pc
