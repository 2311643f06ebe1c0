// The print-queue toolkit's routines: the spooler calls, the directory search, the queue read.
#include "spooler/print_queue.h"

#include "console/files.h"
#include "console/machine_access.h"
#include "spooler/queue_rules.h"

namespace {

// Submits, cancels and lists print jobs by calling the resident spooler through the multiplex
// interrupt. The routines go through SpoolerCall, which loads the registers and turns the carry
// flag into a result and an error code; the installation check alone raises the interrupt itself.
// PrintQueueStatus leaves the queue held, so a successful call must be paired with
// PrintQueueEndStatus, as PrintQueueList does.
constexpr int kMultiplex = 0x2F;

// Calls spooler function `function` with DS:DX at `at`; true when the carry flag is clear,
// else error = AL.
bool SpoolerCall(Console& c, int function, int& error, ConAddress at = {}) {
  // AH is 01h and AL the function, so function 4 gives AX = 0104h. Only submit and cancel pass an
  // address.
  ConRegSet(c, reg::kAX, 0x0100 | function);
  if (function == 0x01 || function == 0x02) {
    ConRegSet(c, reg::kDS, at.segment);
    ConRegSet(c, reg::kDX, at.offset);
  }
  ConInterrupt(c, kMultiplex);
  if (CarrySet(ConRegGet(c, reg::kFlags))) {
    error = ConRegGet(c, reg::kAX) & 0xFF;
    return false;
  }
  return true;
}

std::string Completed(Console& c, const std::string& s) {
  return CompletePath(s, NeedsCurrentDir(s) ? ConCurDir(c, "") : std::string());
}

}  // namespace

int CarrySet(int flags) { return (flags & 1) ? -1 : 0; }

int PrintQueueInstalled(Console& c) {
  ConRegSet(c, reg::kAX, 0x0100);
  ConInterrupt(c, kMultiplex);
  return (ConRegGet(c, reg::kAX) & 0xFF) == 0xFF ? -1 : 0;
}

void PrintQueueSubmit(Console& c, std::string& spec, int& count, int& error) {
  count = 0;
  error = 0;
  if (!PrintQueueInstalled(c)) {
    error = 16;
    return;
  }
  if (spec.empty()) {
    error = 17;
    return;
  }
  spec = QueueSpecText(spec);
  // This first search only tells whether anything matches; the loop below starts the search afresh
  // with the completed path.
  if (ConDirFirst(c, spec, 0).empty()) {
    error = 18;
    return;
  }
  spec = Completed(c, spec);
  const std::string dir = DirectoryPart(spec);
  for (std::string name = ConDirFirst(c, spec, 0); !name.empty() && count < kMaxSubmitted;
       name = ConDirNext(c)) {
    // The name and the packet stay in the string space until the call has returned.
    const ConAddress at = ConTextAddress(c, dir + name + '\0');
    const ConAddress packet = ConTextAddress(c, SubmitPacket(at));
    error = 0;
    // Stops at the first refusal and keeps the count so far: if the eleventh file meets a full
    // queue, count is 10 and error is 8.
    if (!SpoolerCall(c, 0x01, error, packet)) return;
    ++count;
  }
}

void PrintQueueCancel(Console& c, const std::string& spec, int& error) {
  error = 0;
  std::string s = QueueSpecText(spec);
  if (s.empty()) {
    error = 1;
    return;
  }
  s = Completed(c, s);
  // The spooler gets a name ended by a zero byte; only the name part goes through CancelName, the
  // directory stays as completed.
  const std::string name = DirectoryPart(s) + CancelName(NamePart(s)) + '\0';
  SpoolerCall(c, 0x02, error, ConTextAddress(c, name));
}

void PrintQueueCancelAll(Console& c, int& error) {
  error = 0;
  SpoolerCall(c, 0x03, error);
}

void PrintQueueStatus(Console& c, std::string& list, int& error) {
  list.clear();
  error = 0;
  if (!SpoolerCall(c, 0x04, error)) return;
  // DS:SI is where the spooler left its list, so both are read before anything else can change the
  // registers.
  const int segment = ConRegGet(c, reg::kDS);
  const int first = ConRegGet(c, reg::kSI);
  ConDefSeg(c, segment);
  for (int k = 0; k < kMaxListed; ++k) {
    // The offset wraps within the 64 KiB segment. An entry that starts with a zero byte ends the
    // list.
    const std::string entry = ConPeekText(c, (first + k * kQueueEntryBytes) & 0xFFFF, kQueueEntryBytes);
    if (entry[0] == '\0') break;
    list += QueueEntryText(entry);
  }
  ConDefSeg(c);
}

void PrintQueueEndStatus(Console& c, int& error) {
  error = 0;
  SpoolerCall(c, 0x05, error);
}

void PrintQueueList(Console& c, std::span<std::string> names, int& count, int& error) {
  count = 0;
  std::string list;
  PrintQueueStatus(c, list, error);
  if (error != 0) return;  // the queue is not held: no end of status
  while (!list.empty()) {
    // Counting before storing makes the first name element 1, and count goes on rising when the
    // array has no room left.
    ++count;
    std::string name = TakeListName(list);
    if (size_t(count) < names.size()) names[size_t(count)] = std::move(name);
  }
  PrintQueueEndStatus(c, error);
}
