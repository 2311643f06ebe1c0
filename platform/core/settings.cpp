// Parsing and checking of the settings: the PC_... values and what the suite takes from its
// environment.
#include "platform/core/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace pc {
namespace {

std::string Lower(std::string s) {
  for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

[[noreturn]] void Reject(const char* name, const std::string& value, const std::string& allowed) {
  throw SettingsError(std::string(name) + "=" + value + " is not a known value; allowed: " + allowed);
}

// One value a setting takes. A name ending in ":NAME" stands for its prefix and any name after it.
template <typename T>
struct Choice {
  std::string_view name;
  T value;
};

template <typename T, size_t N>
using Choices = std::array<Choice<T>, N>;

constexpr Choices<Adapter, 5> kAdapters{{{"vga", Adapter::Vga},
                                         {"ega", Adapter::Ega},
                                         {"mcga", Adapter::Mcga},
                                         {"cga", Adapter::Cga},
                                         {"mono", Adapter::Mono}}};
constexpr Choices<MouseSetting, 2> kMouse{{{"on", MouseSetting::On}, {"off", MouseSetting::Off}}};
enum class Spooler { On, Off, Cups, CupsNamed };
constexpr Choices<Spooler, 4> kSpooler{{{"on", Spooler::On},
                                        {"off", Spooler::Off},
                                        {"cups", Spooler::Cups},
                                        {"cups:NAME", Spooler::CupsNamed}}};
constexpr Choices<bool, 2> kPalettes{{{"vga", true}, {"terminal", false}}};

// The value of a setting from its table, matched without regard to case; a value that is not
// in it is refused with the table's names as the allowed ones.
template <typename T, size_t N>
T Choose(const char* name, const std::string& value, const Choices<T, N>& choices) {
  const std::string v = Lower(value);
  for (const Choice<T>& c : choices) {
    constexpr std::string_view kAnyName = "NAME";
    if (c.name.ends_with(kAnyName)) {
      std::string_view prefix = c.name.substr(0, c.name.size() - kAnyName.size());
      if (v.size() > prefix.size() && std::string_view(v).starts_with(prefix)) return c.value;
    } else if (v == c.name) {
      return c.value;
    }
  }
  std::string allowed;
  for (const Choice<T>& c : choices) allowed += (allowed.empty() ? "" : ", ") + std::string(c.name);
  Reject(name, value, allowed);
}

// A host directory that must exist: PC_DRIVE_C.
void CheckDirectory(const char* name, const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0)
    throw SettingsError(std::string(name) + "=" + path + ": " + std::strerror(errno) + "; it must name a host directory");
  if (!S_ISDIR(st.st_mode))
    throw SettingsError(std::string(name) + "=" + path + " is not a directory; it must name a host directory");
}

// A file the program will write, checked now so that nothing is lost at its end: PC_SCREEN,
// PC_RECORD.
void CheckWritableFile(const char* name, const std::string& path) {
  auto refuse = [&](const std::string& why) {
    throw SettingsError(std::string(name) + "=" + path + " cannot be written: " + why);
  };
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) refuse("it is a directory");
    if (access(path.c_str(), W_OK) != 0) refuse(std::strerror(errno));
    return;
  }
  if (errno != ENOENT) refuse(std::strerror(errno));
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (stat(dir.c_str(), &st) != 0) refuse(std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) refuse(dir + " is not a directory");
  if (access(dir.c_str(), W_OK | X_OK) != 0) refuse(std::strerror(errno));
}

// The host working directory DOS starts in. One that cannot be found (removed while the shell
// stood in it, or too long a path) is refused rather than taken for C:'s root.
std::string WorkingDirectory() {
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd)) return cwd;
  const int e = errno;
  // The kernel still knows the name of a removed directory: "/home/ann/x (deleted)".
  std::string name;
  if (ssize_t n = readlink("/proc/self/cwd", cwd, sizeof cwd - 1); n > 0) {
    name.assign(cwd, size_t(n));
    constexpr std::string_view kDeleted = " (deleted)";
    if (name.ends_with(kDeleted)) name.resize(name.size() - kDeleted.size());
    name += " ";
  }
  throw SettingsError("the working directory " + name + "cannot be found: " + std::strerror(e));
}

}  // namespace

Settings Settings::Read(const std::function<const char*(const char*)>& lookup) {
  Settings s;
  auto get = [&](const char* name) -> std::optional<std::string> {
    const char* v = lookup(name);
    if (!v) return std::nullopt;
    return std::string(v);
  };
  s.keys = get("PC_KEYS");
  s.screen = get("PC_SCREEN");
  if (s.screen && s.screen->empty()) s.screen.reset();
  if (s.screen) CheckWritableFile("PC_SCREEN", *s.screen);
  s.record = get("PC_RECORD");
  if (s.record && s.record->empty()) s.record.reset();
  if (s.record) CheckWritableFile("PC_RECORD", *s.record);
  if (auto v = get("PC_ADAPTER"); v && !v->empty()) s.adapter = Choose("PC_ADAPTER", *v, kAdapters);
  if (auto v = get("PC_MOUSE"); v && !v->empty()) s.mouse = Choose("PC_MOUSE", *v, kMouse);
  if (auto v = get("PC_DRIVE_C"); v && !v->empty()) {
    CheckDirectory("PC_DRIVE_C", *v);
    s.drive_c = *v;
  }
  s.lpt1 = get("PC_LPT1");
  if (s.lpt1 && s.lpt1->empty()) s.lpt1.reset();
  if (auto v = get("PC_SPOOLER"); v && !v->empty()) {
    switch (Choose("PC_SPOOLER", *v, kSpooler)) {
      case Spooler::On: s.spooler = true; break;
      case Spooler::Off: s.spooler = false; break;
      case Spooler::Cups: s.spooler_cups = ""; break;
      case Spooler::CupsNamed: s.spooler_cups = v->substr(5); break;  // NAME keeps its case
    }
  }
  if (auto v = get("PC_SPOOLER_QUEUE"); v && !v->empty()) {
    char* end = nullptr;
    long n = std::strtol(v->c_str(), &end, 10);
    if (*end != '\0' || n < 1 || n > 32) Reject("PC_SPOOLER_QUEUE", *v, "a number from 1 to 32");
    s.spooler_queue = int(n);
  }
  if (auto v = get("PC_PALETTE"); v && !v->empty()) s.palette_vga = Choose("PC_PALETTE", *v, kPalettes);
  if (auto v = get("NO_COLOR")) s.no_color = !v->empty();
  if (auto v = get("CGASNOWCHK"); v && !v->empty()) {
    char c = char(std::toupper(static_cast<unsigned char>((*v)[0])));
    s.cga_snow_check = c == 'Y' || c == 'T';
  }
  s.escdelay = get("ESCDELAY");
  s.state_home = get("XDG_STATE_HOME");
  s.home = get("HOME");
  s.cups_server = get("CUPS_SERVER");
  s.term = get("TERM");
  s.colorterm = get("COLORTERM");
  s.shell = get("SHELL");
  s.working_dir = WorkingDirectory();
  return s;
}

Settings Settings::FromEnvironment() {
  return Read([](const char* name) { return std::getenv(name); });
}

}  // namespace pc
