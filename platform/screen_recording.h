// What a headless run hands the screens it would have drawn on a terminal, for a recording.
#pragma once

namespace pc {

class Machine;

class ScreenRecording {
 public:
  virtual ~ScreenRecording() = default;
  // The screen at a moment where a terminal would be drawn, at seconds of the run's virtual time.
  virtual void Draw(Machine& m, double seconds) = 0;
  // The speaker sounded.
  virtual void Beep(double seconds) = 0;
};

}  // namespace pc
