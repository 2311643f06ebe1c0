// Parsing and checking of the PC_... settings.
#include "platform/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace pc {
namespace {

// The cast to unsigned char is needed because tolower is undefined for a negative char, which a
// byte of 0x80 or above can be.
std::string Lower(std::string s) {
  for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// Throws on every call, so a chain of value tests can end in it and no unknown value falls through
// to a default.
[[noreturn]] void Reject(const char* name, const std::string& value, const char* allowed) {
  throw SettingsError(std::string(name) + "=" + value + " is not a known value; allowed: " + allowed);
}

// A host directory that must exist: PC_DRIVE_C.
void CheckDirectory(const char* name, const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0)
    throw SettingsError(std::string(name) + "=" + path + ": " + std::strerror(errno) + "; it must name a host directory");
  if (!S_ISDIR(st.st_mode))
    throw SettingsError(std::string(name) + "=" + path + " is not a directory; it must name a host directory");
}

// A file the program will write at its end, checked now so that nothing is lost then: PC_SCREEN.
void CheckWritableFile(const char* name, const std::string& path) {
  // Throws each time, and the checks below rely on that: none of them returns after a refusal.
  auto refuse = [&](const std::string& why) {
    throw SettingsError(std::string(name) + "=" + path + " cannot be written: " + why);
  };
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) refuse("it is a directory");
    if (access(path.c_str(), W_OK) != 0) refuse(std::strerror(errno));
    return;
  }
  // Only a missing file goes on to the folder check; another error, such as a path through
  // something that is not a directory, is refused here.
  if (errno != ENOENT) refuse(std::strerror(errno));
  // The folder the file would be made in: "out.txt" gives ".", "/out.txt" gives "/", "a/out.txt"
  // gives "a".
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (stat(dir.c_str(), &st) != 0) refuse(std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) refuse(dir + " is not a directory");
  // Making a new file takes both write and search permission on its folder.
  if (access(dir.c_str(), W_OK | X_OK) != 0) refuse(std::strerror(errno));
}

}  // namespace

// Takes the values through lookup, where null means not set, and throws SettingsError at the first
// bad one.
Settings Settings::Read(const std::function<const char*(const char*)>& lookup) {
  Settings s;
  // Copies the value at once, and keeps a variable that is not set (nullopt) apart from an empty
  // one.
  auto get = [&](const char* name) -> std::optional<std::string> {
    const char* v = lookup(name);
    if (!v) return std::nullopt;
    return std::string(v);
  };
  s.keys = get("PC_KEYS");
  s.screen = get("PC_SCREEN");
  // Dropped before the check, which would take an empty path for a new file in the current folder.
  if (s.screen && s.screen->empty()) s.screen.reset();
  if (s.screen) CheckWritableFile("PC_SCREEN", *s.screen);
  if (auto v = get("PC_ADAPTER"); v && !v->empty()) {
    std::string a = Lower(*v);
    if (a == "vga") s.adapter = Adapter::Vga;
    else if (a == "ega") s.adapter = Adapter::Ega;
    else if (a == "mcga") s.adapter = Adapter::Mcga;
    else if (a == "cga") s.adapter = Adapter::Cga;
    else if (a == "mono") s.adapter = Adapter::Mono;
    else Reject("PC_ADAPTER", *v, "vga, ega, mcga, cga, mono");
  }
  if (auto v = get("PC_MOUSE"); v && !v->empty()) {
    std::string a = Lower(*v);
    if (a == "on") s.mouse = MouseSetting::On;
    else if (a == "off") s.mouse = MouseSetting::Off;
    else Reject("PC_MOUSE", *v, "on, off");
  }
  if (auto v = get("PC_DRIVE_C"); v && !v->empty()) {
    CheckDirectory("PC_DRIVE_C", *v);
    s.drive_c = *v;
  }
  s.lpt1 = get("PC_LPT1");
  if (s.lpt1 && s.lpt1->empty()) s.lpt1.reset();
  if (auto v = get("PC_SPOOLER"); v && !v->empty()) {
    std::string a = Lower(*v);
    if (a == "off") s.spooler = false;
    else if (a == "on") s.spooler = true;
    else if (a == "cups") s.spooler_cups = "";
    else if (a.compare(0, 5, "cups:") == 0 && v->size() > 5) s.spooler_cups = v->substr(5);  // NAME keeps its case
    else Reject("PC_SPOOLER", *v, "on, off, cups, cups:NAME");
  }
  if (auto v = get("PC_SPOOLER_QUEUE"); v && !v->empty()) {
    char* end = nullptr;
    long n = std::strtol(v->c_str(), &end, 10);
    // The end must be the terminator, so "8x" is rejected; a number too big for long comes back as
    // the largest or smallest long and fails the range test.
    if (*end != '\0' || n < 1 || n > 32) Reject("PC_SPOOLER_QUEUE", *v, "a number from 1 to 32");
    s.spooler_queue = int(n);
  }
  if (auto v = get("PC_PALETTE"); v && !v->empty()) {
    std::string a = Lower(*v);
    if (a == "vga") s.palette_vga = true;
    else if (a == "terminal") s.palette_vga = false;
    else Reject("PC_PALETTE", *v, "vga, terminal");
  }
  if (auto v = get("CGASNOWCHK"); v && !v->empty()) {
    // Only the first letter counts, in either case: "yes" and "True" turn the check on, and any
    // other text turns it off without an error.
    char c = char(std::toupper(static_cast<unsigned char>((*v)[0])));
    s.cga_snow_check = c == 'Y' || c == 'T';
  }
  // From here on values are taken unchecked, even empty ones; StateDirectory passes over an empty
  // or relative folder.
  s.escdelay = get("ESCDELAY");
  s.state_home = get("XDG_STATE_HOME");
  s.home = get("HOME");
  s.cups_server = get("CUPS_SERVER");
  s.term = get("TERM");
  return s;
}

Settings Settings::FromEnvironment() {
  return Read([](const char* name) { return std::getenv(name); });
}

}  // namespace pc
