// The DOS view's path resolution: no "..", "\" or drive letter ever leads above C:'s root,
// links the user made are followed as on the host, and nothing is created through a dangling
// link.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_check.h"
#include "platform/dos/dosfs.h"

namespace fs = std::filesystem;

namespace {

// TOP/c is C:; TOP/outside lies above it. Made once for the run, removed at its end.
struct Tree {
  std::string top, root, outside;
  Tree() {
    // mkdtemp writes the real name over the X's in place, so it needs the string's own writable
    // buffer, and t holds the result.
    std::string t = (fs::temp_directory_path() / "dosfs_fuzz.XXXXXX").string();
    top = mkdtemp(t.data()) ? t : std::string("/nonexistent");
    root = top + "/c";
    outside = top + "/outside";
    fs::create_directories(root + "/SUB/DEEP");
    fs::create_directories(outside);
    std::ofstream(root + "/A.TXT") << "a";
    std::ofstream(root + "/SUB/B.TXT") << "b";
    std::ofstream(root + "/Long File Name.text") << "c";
    std::ofstream(outside + "/SECRET.TXT") << "s";
    // A relative link target is read from the directory that holds the link: this one stays inside
    // the root, while OUT leads to the sibling of C:.
    fs::create_directory_symlink("SUB", root + "/INSIDE");
    fs::create_directory_symlink("../outside", root + "/OUT");
    // The target's directory exists and only the file is missing, so an open that creates files
    // and follows the link would make it there.
    fs::create_symlink("../outside/NOTHERE.TXT", root + "/DANGLING.TXT");
    fs::create_symlink("../outside/NODIR/X", root + "/SUB/DANGLE2");
  }
  ~Tree() {
    // With an error code a failed removal does not throw out of the destructor. Links are removed
    // themselves, not what they point to.
    std::error_code ec;
    fs::remove_all(top, ec);
  }
};

// Built at the first input and shared by all later ones, so a step that adds a file has to take it
// away again.
Tree& TheTree() {
  static Tree tree;
  return tree;
}

// Compares text only and follows no links, so a path through OUT counts as under the root. The
// added slash keeps "/t/cx" from passing for "/t/c".
bool Under(const std::string& host, const std::string& root) {
  if (host != root && !host.starts_with(root + "/")) return false;
  // Takes each part that begins with a dot, up to the next slash: "/t/c/../x" gives ".." and
  // fails, while "/t/c/.x" passes.
  for (size_t at = 0; (at = host.find("/.", at)) != std::string::npos; ++at) {
    size_t end = host.find('/', at + 1);
    std::string_view part = std::string_view(host).substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    if (part == "." || part == "..") return false;
  }
  return true;
}

// lstat looks at the entry itself, so a dangling link counts as existing.
bool Exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Tree& t = TheTree();
  FuzzedDataProvider in(data, size);
  pc::DosFs dos(t.root, in.ConsumeBool() ? t.root + "/SUB" : t.root);
  // The steps share one DosFs, so a directory change in one step carries over to the paths of the
  // next.
  for (int step = 0; step < 6 && in.remaining_bytes() > 0; ++step) {
    const int op = in.ConsumeIntegralInRange(0, 4);
    const std::string path = in.ConsumeRandomLengthString(40);
    std::string host;
    switch (op) {
      case 0:
        // A refusal is a fine answer; host is checked only when the path resolved.
        if (dos.Resolve(path, host) == 0) FUZZ_CHECK(Under(host, t.root), path + " -> " + host);
        break;
      case 1:
        if (dos.ChangeDir(path) == 0) {
          FUZZ_CHECK(Under(dos.CurrentHostDir(), t.root), path + " -> " + dos.CurrentHostDir());
          FUZZ_CHECK(dos.CurrentDir().find("..") == std::string::npos, dos.CurrentDir());
        }
        break;
      case 2: {
        std::vector<pc::DosEntry> found;
        if (dos.Find(path, 0x37, found) == 0)
          for (const pc::DosEntry& e : found) {
            // 12 is the longest 8.3 name: 8 characters, the dot and 3 more.
            FUZZ_CHECK(!e.name.empty() && e.name.size() <= 12, e.name);
            FUZZ_CHECK(e.name == "." || e.name == ".." || pc::IsShortName(e.name), e.name);
          }
        break;
      }
      case 3: {
        std::string before;
        // Asked before Create, because afterwards the path resolves whether or not the file was
        // there.
        bool existed = dos.Resolve(path, before) == 0;
        uint16_t handle = 0;
        if (dos.Create(path, handle) == 0) {
          size_t put = 0;
          dos.Write(handle, "x", 1, put);
          dos.Close(handle);
          FUZZ_CHECK(dos.Resolve(path, host) == 0, "a created file cannot be found: " + path);
          FUZZ_CHECK(Under(host, t.root), path + " -> " + host);
          // host was filled by the Resolve after Create and has passed Under, so the unlink comes
          // only after that check.
          if (!existed) unlink(host.c_str());  // the tree stays as it was for the next input
        }
        break;
      }
      case 4: {
        uint16_t handle = 0;
        if (dos.Open(path, in.ConsumeIntegralInRange(0, 2), handle) == 0) dos.Close(handle);
        break;
      }
    }
    FUZZ_CHECK(!Exists(t.outside + "/NOTHERE.TXT"), "created through a dangling link: " + path);
    FUZZ_CHECK(!Exists(t.outside + "/NODIR"), "created through a dangling link: " + path);
    size_t above = 0;
    // Each comparison adds 0 or 1, so this counts the entries of TOP other than the two that Tree
    // made.
    for (const auto& e : fs::directory_iterator(t.top)) above += e.path().filename() != "c" && e.path().filename() != "outside";
    FUZZ_CHECK(above == 0, "created above the root: " + path);
  }
  dos.CloseAll();
  return 0;
}
