// The seam between the substitute PC and whatever shows its screen and feeds its input.
#pragma once
#include <cstdint>
#include <string_view>

namespace pc {

class Machine;

// Polls that cannot deliver anything: each of them only lets step seconds pass. while_keys: only
// while the keyboard buffer holds a key (the next input waits for the buffer to empty).
struct QuietPolls {
  uint64_t count = 0;
  double step = 0;
  bool while_keys = false;
};

// Why the machine hands control to the presenter.
enum class Moment {
  KeyTest,   // the program tested or read the keyboard and found nothing waiting
  KeyWait,   // the program waits in a key read until a key comes
  Pause,     // the program waits (a delay, a zoom pause, a beep)
  Printed,   // the program printed; a presenter may draw if enough time has passed
  Poll,      // a key trap is set: deliver input that has arrived, without waiting
};

// A presenter shows the video memory and the cursor, and feeds keys and mouse events in.
// The machine never knows which presenter runs.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // Called once when the program starts, with the machine in its start state.
  virtual void Start(Machine&) {}
  // The program reached a moment where the screen may be shown and input taken.
  // On KeyTest and KeyWait the presenter puts the input that has arrived into the
  // machine's keyboard buffer and mouse; on KeyWait it blocks until something comes.
  virtual void Service(Machine&, Moment) = 0;
  // Asked after each poll: how many of the next polls are known to deliver nothing. The machine
  // then lets their time pass without calling Service, and forgets the count at any other
  // moment, at a mouse call and whenever the clock is touched.
  virtual QuietPolls Quiet(Machine&) { return {}; }
  // Whether the presenter does anything at a printed moment; the machine hands it none when it
  // does not (asked once, when the presenter is set).
  virtual bool WantsPrintedMoments() const { return true; }
  // Printed text (code page 437) and line ends; the line presenter writes them out.
  virtual void Text(std::string_view) {}
  virtual void LineEnd() {}
  // The program resets the mouse driver (INT 33h function 0), before the driver answers.
  virtual void MouseReset(Machine&) {}
  // The program reads the mouse (INT 33h function 3), before the driver answers: the input
  // that has arrived is taken, as at a keyboard test, so a button let go is seen let go.
  virtual void MouseRead(Machine&) {}
  // The speaker sounded once.
  virtual void Beep() {}
  // Whether typed input already waits, in the keyboard buffer or beyond it: a beep then does
  // not wait out its sound, so that typing at full speed (a paste) goes on at once.
  virtual bool InputWaiting(const Machine&) { return false; }
  // The program ended with this status; the presenter shows the last screen.
  virtual void Finish(Machine&, int /*status*/) {}
};

// Thrown when a headless key script is used up and the program still waits for keys.
struct InputExhausted {};

// What a headless run hands the screens it would have drawn on a terminal, for a recording.
class ScreenRecording {
 public:
  virtual ~ScreenRecording() = default;
  // The screen at a moment where a terminal would be drawn, at seconds of the run's virtual time.
  virtual void Draw(Machine& m, double seconds) = 0;
  // The speaker sounded.
  virtual void Beep(double seconds) = 0;
};

}  // namespace pc
