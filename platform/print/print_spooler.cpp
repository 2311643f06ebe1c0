// INT 2Fh AH=01h: the resident PRINT spooler, its packets, names and status copy.
#include "platform/print/print_spooler.h"

#include <algorithm>

#include "platform/dos/dos_rules.h"
#include "platform/print/cups_queue.h"
#include "platform/print/queue_file.h"

namespace pc {
namespace {

constexpr size_t kEntryBytes = 64;
// A longer text is no name; it is refused as too long. A name without its NUL within this many
// bytes is read one byte over, and so refused.
constexpr size_t kLongestName = 1024;

// DOS errors of the name's resolution as the spooler reports them: another drive is no path.
int NameError(int dos_error) {
  return dos_error == doserr::kFileNotFound ? spoolerr::kFileNotFound : spoolerr::kPathNotFound;
}

// The directory of a queued DOS full path: "C:\X" of "C:\X\A.TXT", "C:\" of "C:\A.TXT".
std::string DirOf(const std::string& dos) {
  size_t sep = dos.find_last_of('\\');
  if (sep == std::string::npos) return "";
  return sep <= 2 ? dos.substr(0, sep + 1) : dos.substr(0, sep);
}

std::string LeafOf(const std::string& dos) {
  size_t sep = dos.find_last_of("\\/:");
  return sep == std::string::npos ? dos : dos.substr(sep + 1);
}

// The queue of a user without a state folder: it cannot be used.
class NoQueue : public PrintQueue {
 public:
  bool Usable(std::string& why) override { return Refuse(why) == 0; }
  int List(std::vector<QueuedFile>&, std::string& why) override { return Refuse(why); }
  int Add(const QueuedFile&, int, std::string& why) override { return Refuse(why); }
  int Remove(const std::function<bool(const QueuedFile&)>&, std::string& why) override { return Refuse(why); }
  int Clear(std::string& why) override { return Refuse(why); }

 private:
  static int Refuse(std::string& why) {
    why = "print queue: neither XDG_STATE_HOME nor HOME names a folder to keep it in";
    return spoolerr::kAccessDenied;
  }
};

}  // namespace

PrintSpooler::PrintSpooler(std::unique_ptr<PrintQueue> queue, int capacity)
    : queue_(std::move(queue)), capacity_(std::clamp(capacity, 1, kMaxQueue)) {}

void PrintSpooler::Say(SpoolerAccess& m, const std::string& why) {
  if (said_.insert(why).second) m.Diagnostic(why);
}

void PrintSpooler::Call(SpoolerAccess& m, Regs& r) {
  int e = 0;
  switch (r.al()) {
    case 0x00: {  // installation check
      std::string why;
      bool usable = queue_->Usable(why);
      if (!usable && !why.empty()) Say(m, why);
      r.set_al(usable ? 0xFF : 0x00);
      r.set_carry(false);
      return;
    }
    case 0x01: e = Submit(m, r); break;
    case 0x02: e = Cancel(m, r); break;
    case 0x03: {
      std::string why;
      e = queue_->Clear(why);
      if (!why.empty()) Say(m, why);
      break;
    }
    case 0x04: e = Status(m, r); break;
    case 0x05: held_ = false; break;  // with nothing held there is nothing to let go
    default: e = spoolerr::kInvalidFunction; break;
  }
  if (e) r.ax = uint16_t(e);
  r.set_carry(e != 0);
}

int PrintSpooler::Submit(SpoolerAccess& m, const Regs& r) {
  const Memory& mem = m.memory();
  if (mem.Byte(r.ds, r.dx) != 0) return spoolerr::kInvalidFunction;  // only level 0 is known
  const uint16_t name_off = mem.Word(r.ds, uint16_t(r.dx + 1));
  const uint16_t name_seg = mem.Word(r.ds, uint16_t(r.dx + 3));
  const std::string name = mem.Asciiz(name_seg, name_off, kLongestName + 1);
  if (name.size() > kLongestName) return spoolerr::kNameTooLong;
  if (name.empty() || HasWildCards(LeafOf(name))) return spoolerr::kFileNotFound;
  QueuedFile f;
  bool is_dir = false;
  if (int e = m.FullName(name, f.dos, f.host, is_dir)) return NameError(e);
  if (is_dir) return spoolerr::kFileNotFound;
  if (f.dos.size() > kMaxDosPath) return spoolerr::kNameTooLong;
  std::string why;
  int e = queue_->Add(f, capacity_, why);
  if (!why.empty()) Say(m, why);
  return e;
}

int PrintSpooler::Cancel(SpoolerAccess& m, const Regs& r) {
  const std::string name = m.memory().Asciiz(r.ds, r.dx, kLongestName + 1);
  if (name.size() > kLongestName) return spoolerr::kNameTooLong;
  size_t sep = name.find_last_of("\\/:");
  const std::string dir = sep == std::string::npos ? "" : name.substr(0, sep + 1);
  const std::string leaf = sep == std::string::npos ? name : name.substr(sep + 1);
  std::string dos_dir, host;
  bool is_dir = false;
  if (m.FullName(dir, dos_dir, host, is_dir) != 0) return spoolerr::kPathNotFound;
  if (!is_dir) return spoolerr::kPathNotFound;
  if (dos_dir.size() + (dos_dir.back() == '\\' ? 0 : 1) + leaf.size() > kMaxDosPath) return spoolerr::kNameTooLong;
  const std::string pattern = DosTemplate(leaf);
  std::string why;
  int e = queue_->Remove(
      [&](const QueuedFile& f) {
        return DosUpper(DirOf(f.dos)) == dos_dir && TemplateMatches(pattern, DosTemplate(LeafOf(f.dos)));
      },
      why);
  if (!why.empty()) Say(m, why);
  return e;
}

int PrintSpooler::Status(SpoolerAccess& m, Regs& r) {
  std::vector<QueuedFile> files;
  std::string why;
  if (int e = queue_->List(files, why)) {
    if (!why.empty()) Say(m, why);
    return e;
  }
  Memory& mem = m.memory();
  const size_t n = std::min<size_t>(files.size(), kMaxQueue);
  for (size_t k = 0; k <= n; ++k) {
    std::string entry = k < n ? files[k].dos.substr(0, kEntryBytes - 1) : std::string();
    entry.resize(kEntryBytes, '\0');
    mem.SetBytes(seg::kSpooler, uint16_t(k * kEntryBytes), entry);
  }
  r.ds = seg::kSpooler;
  r.si = 0;
  r.dx = 0;  // no printer errors counted: the printer is off-line
  held_ = true;
  return 0;
}

std::unique_ptr<PrintMultiplex> MakePrintSpooler(const Settings& settings) {
  if (!settings.spooler) return nullptr;
  const std::string dir = StateDirectory(settings);
  std::unique_ptr<PrintQueue> queue;
  if (settings.spooler_cups) queue = std::make_unique<CupsQueue>(*settings.spooler_cups, settings.cups_server.value_or(""));
  else if (dir.empty()) queue = std::make_unique<NoQueue>();
  else queue = std::make_unique<QueueFile>(dir);
  return std::make_unique<PrintSpooler>(std::move(queue), settings.spooler_queue);
}

}  // namespace pc
