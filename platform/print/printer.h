// LPT1: the printer device behind INT 17h, writing to the target PC_LPT1 names.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/diagnostics.h"
#include "platform/core/regs.h"

namespace pc {

// Printer status bits, as INT 17h returns them in AH.
namespace lpt {
constexpr uint8_t kTimeOut = 0x01, kIoError = 0x08, kSelected = 0x10, kOutOfPaper = 0x20;
constexpr uint8_t kAcknowledge = 0x40, kNotBusy = 0x80;
constexpr uint8_t kReady = kNotBusy | kSelected;
}  // namespace lpt

// The target is a file path (bytes are appended), "|command" (started with the user's shell,
// the SHELL setting or /bin/sh, at the first byte and fed the bytes), or none: no printer is
// attached. A target that failed
// is tried afresh at the next byte, so a printer made ready takes the bytes again.
// How long a write to the printer may wait before the printer counts as timed out.
constexpr double kPrinterTimeoutSeconds = 30;

class Printer {
 public:
  explicit Printer(std::optional<std::string> target, double write_timeout_seconds = kPrinterTimeoutSeconds,
                   std::string shell = {});
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  uint8_t Status();
  // Prints one byte; returns the status after it.
  uint8_t Print(uint8_t byte);
  // Closes the target: a file is closed, a command gets end of input and is waited for;
  // waiting is called once when the command has not ended after a second.
  void Close(const std::function<void()>& waiting = {});
  // After Close: why the printer command failed ("exited with status 2"), or "" when it did not.
  const std::string& command_failure() const { return command_failure_; }
  // Asked after each byte printed: true for the first byte that found no printer attached.
  bool TakeUnattachedNotice() {
    if (target_ || unattached_told_) return false;
    return unattached_told_ = true;
  }

 private:
  bool Start();
  bool StartCommand(const std::string& command);

  std::optional<std::string> target_;
  int timeout_ms_;
  std::string shell_;
  int fd_ = -1;       // the open target; after a failure it is closed and opened again
  pid_t child_ = -1;  // the printer command
  std::string command_failure_;
  bool unattached_told_ = false;
};

// INT 17h on the printer: AH=00h prints AL, AH=01h and 02h give the status in AH; DX other
// than 0 names a port with nothing attached.
void Int17(Printer& printer, Regs& r, Diagnostics& diagnostics);

}  // namespace pc
