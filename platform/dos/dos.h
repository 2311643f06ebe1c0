// INT 21h's own state and rules: the searches kept between find first and find next, and the
// disk geometry of function 36h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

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

}  // namespace pc
