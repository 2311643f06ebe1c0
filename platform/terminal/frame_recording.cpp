// Headless recordings: the frames a terminal presenter would draw, as the bytes it would send.
#include "platform/terminal/frame_recording.h"

#include <unistd.h>

#include "platform/machine.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/terminfo.h"

namespace pc::term {

FrameRecording::FrameRecording(TermCaps caps, Asciicast& cast) : encoder_(std::move(caps)), cast_(cast) {}

void FrameRecording::Draw(Machine& m, double seconds) {
  const Frame f = FrameOf(m);
  const std::vector<ScrollEvent> scrolls = m.TakeScrolls();
  if (drawn_ && f == shown_) return;
  out_.clear();
  if (!drawn_) out_ = "\x1b[?7l";  // auto-wrap off, as the terminal presenter starts
  encoder_.Encode(f, scrolls, out_);
  cast_.Output(seconds, out_);
  shown_ = f;
  drawn_ = true;
}

void FrameRecording::Beep(double seconds) { cast_.Output(seconds, "\a"); }

TermCaps RecordingCaps(const Settings& settings) {
  Settings s = settings;
  s.term = kRecordingTerm;
  if (s.palette_vga) s.colorterm = "truecolor";  // a player takes direct colour
  auto info = ReadTerminalInfo(STDOUT_FILENO, s, true);
  return info ? info->caps : TermCaps{};
}

}  // namespace pc::term
