// The recording of a headless run: each screen a terminal would have been drawn, encoded by
// the cell encoder for an xterm-256color terminal, at its virtual time.
#pragma once
#include <memory>
#include <vector>

#include "platform/core/settings.h"
#include "platform/presenter.h"
#include "platform/terminal/asciicast.h"
#include "platform/terminal/cell_encoder.h"

namespace pc::term {

// The terminal type a headless recording is encoded for.
inline constexpr const char* kRecordingTerm = "xterm-256color";

class FrameRecording : public ScreenRecording {
 public:
  FrameRecording(TermCaps caps, Asciicast& cast);
  void Draw(Machine& m, double seconds) override;
  void Beep(double seconds) override;

 private:
  CellEncoder encoder_;
  Asciicast& cast_;
  Frame shown_;
  bool drawn_ = false;
  std::string out_;
};

// The capabilities of kRecordingTerm as terminfo gives them, with the settings' palette and
// NO_COLOR; a terminal's usual ones when terminfo does not know it.
TermCaps RecordingCaps(const Settings& settings);

}  // namespace pc::term
