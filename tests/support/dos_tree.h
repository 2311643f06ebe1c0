// A temporary host directory tree for the DOS-view tests, removed when the test ends.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

class DosTree {
 public:
  DosTree() {
    std::string t = (std::filesystem::temp_directory_path() / "dostree.XXXXXX").string();
    // mkdtemp writes the final name over the X's in t, so t must be a modifiable string; on
    // failure root_ is empty.
    root_ = mkdtemp(t.data()) ? t : std::string();
  }
  ~DosTree() {
    std::error_code ec;
    // A test may have taken permissions off the root, and remove_all must be able to list and
    // change it. The error_code forms keep the destructor from throwing.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }
  // With two owners of one root_, the first to go would delete the other's files.
  DosTree(const DosTree&) = delete;
  DosTree& operator=(const DosTree&) = delete;

  const std::string& root() const { return root_; }
  std::string Path(const std::string& rel) const { return root_ + "/" + rel; }

  void File(const std::string& rel, const std::string& bytes = "") const {
    // Replaces a file that exists, but does not create its directory: call Dir first for a path
    // such as SUB/A.TXT.
    std::ofstream(Path(rel), std::ios::binary) << bytes;
  }
  void Dir(const std::string& rel) const { std::filesystem::create_directories(Path(rel)); }
  std::string Read(const std::string& rel) const {
    std::ifstream in(Path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Sets the modification time to a local date and time.
  void Stamp(const std::string& rel, int year, int month, int day, int hour, int minute, int second) const {
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 leaves it to mktime to find whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    struct timespec ts[2] = {{mktime(&tm), 0}, {mktime(&tm), 0}};
    utimensat(AT_FDCWD, Path(rel).c_str(), ts, 0);
  }

 private:
  std::string root_;
};
