// Running a program: settings, presenter choice, command tail, errors and exit status.
#include "console/runner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "console/files.h"
#include "console/screen.h"
#include "console/std_output.h"
#include "console/traps.h"
#include "platform/headless/headless.h"
#include "platform/headless/line_presenter.h"
#include "platform/machine.h"
#include "platform/print/printer.h"
#include "platform/core/signals.h"
#include "platform/terminal/asciicast.h"
#include "platform/terminal/factory.h"

namespace {

constexpr size_t kCommandTailMax = 126;  // the PSP holds 127 bytes with the closing CR

struct RunIo {
  std::ostream& out;
  std::ostream& err;
  std::optional<std::string> script;  // key script when none is set in the settings
  int script_fd = -1;                  // or the descriptor it is read from as the keys are taken
  bool try_terminal = false;
  std::string dump;
  std::function<void(pc::Machine&)> machine_setup = nullptr;
};

// Writes the report of an unhandled run-time error on the screen.
// A line program's report goes to stderr as well; its stdout keeps only what the program
// printed, so a listing piped into a file is never mixed with the report.
void ReportError(pc::Machine& m, Console& c, pc::Presenter& presenter, const ConError& e,
                 bool line_program, std::ostream& err, const std::string& name) {
  std::string text = std::string("Error ") + std::to_string(e.number()) + ": " + ConErrorText(e.number());
  if (line_program) {
    err << name << ": " << text << "\n";
    m.SetPresenter(nullptr);
  }
  ConSetInKeyTrap(c, true);  // no trap runs while the report is written
  for (auto& t : c.key_traps) t.enabled = false;
  ConArmKeyTraps(c, 0);
  if (c.col != 1) ConNewLine(c);
  ConPrint(c, text);
  ConNewLine(c);
  m.SetPresenter(&presenter);
}

// Why a screen program in a terminal cannot run there, and what to do.
std::string NoTerminalText(const pc::Settings& settings) {
  std::string what = settings.term && !settings.term->empty()
                         ? "the terminal type TERM=" + *settings.term + " cannot draw the screen"
                         : "TERM is not set, so the terminal's type is not known";
  return what + "; set TERM to the terminal's type (for example TERM=xterm-256color), or give the "
                "keys in PC_KEYS to run without the terminal";
}

// A standard descriptor that is closed at start gets /dev/null, so no file the program opens
// takes its number; stdout gets it read-only, so what is printed fails as on the closed one.
void KeepStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    int null = open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

// Says on stderr why the run cannot start; false, for the caller to hand back.
bool CannotStart(const Program& program, RunIo& io, const std::string& why) {
  io.err << program.name << ": " << why << "\n";
  return false;
}

// The DOS command tail of the arguments; false when it is longer than DOS passes.
bool CommandTailOf(const Program& program, const CommandLine& command_line, RunIo& io, std::string& tail) {
  if (program.dos_command_tail)
    for (const std::string& a : command_line.arguments) tail += (tail.empty() ? "" : " ") + a;
  if (tail.size() <= kCommandTailMax) return true;
  return CannotStart(program, io,
                     "the command line is " + std::to_string(tail.size()) + " characters long; DOS passes at most " +
                         std::to_string(kCommandTailMax));
}

// What a run is shown on: the presenter, and a screen program's recording (what the terminal is
// sent, or the frames a headless run would draw). The recording outlives the presenter, which
// writes to it until it is gone.
struct Presentation {
  std::optional<pc::Asciicast> recording;
  std::unique_ptr<pc::ScreenRecording> headless_frames;
  std::unique_ptr<pc::Presenter> presenter;
  pc::HeadlessPresenter* headless = nullptr;  // the presenter, when it is the headless one
};

// The headless presenter: keys from the script file, read as they are taken, or from the script
// of PC_KEYS or the run's own. Throws pc::KeyScriptError for a script that names an unknown key.
std::unique_ptr<pc::HeadlessPresenter> MakeHeadless(const pc::Settings& settings, RunIo& io) {
  if (!settings.keys && !io.script && io.script_fd >= 0) {
    pc::HeadlessPresenter::CheckScriptFile(io.script_fd);
    return std::make_unique<pc::HeadlessPresenter>(io.script_fd, io.out);
  }
  std::vector<pc::ScriptEvent> events = pc::ParseKeyScript(settings.keys ? *settings.keys : io.script.value_or(""));
  return std::make_unique<pc::HeadlessPresenter>(std::move(events), io.out);
}

// Opens the recording PC_RECORD asks for, of a screen program; false when it cannot be written.
bool OpenRecording(const Program& program, const pc::Settings& settings, RunIo& io, bool on_terminal,
                   Presentation& shown) {
  if (!settings.record || program.kind != ProgramKind::Screen) return true;
  shown.recording.emplace();
  const std::string term = on_terminal ? settings.term.value_or("") : std::string(pc::HeadlessRecordingTerm());
  if (shown.recording->Open(*settings.record, term)) return true;
  return CannotStart(program, io, "PC_RECORD=" + *settings.record + " cannot be written: " + shown.recording->reason());
}

// Chooses the presenter: printed lines for a line program, the terminal when there is one and no
// key script is set, headless otherwise; the recording is opened first. False when the run
// cannot start, after saying why.
bool ChoosePresenter(const Program& program, const pc::Settings& settings, RunIo& io, Presentation& shown) {
  const bool on_terminal = io.try_terminal && !settings.keys;
  if (!OpenRecording(program, settings, io, on_terminal, shown)) return false;
  if (program.kind == ProgramKind::Line) {
    shown.presenter = std::make_unique<pc::LinePresenter>(io.out);
    return true;
  }
  if (on_terminal) {
    shown.presenter = pc::MakeTerminalPresenter(settings, shown.recording ? &*shown.recording : nullptr);
    return shown.presenter ? true : CannotStart(program, io, NoTerminalText(settings));
  }
  std::unique_ptr<pc::HeadlessPresenter> headless;
  try {
    headless = MakeHeadless(settings, io);
  } catch (const pc::KeyScriptError& e) {
    return CannotStart(program, io, e.what());
  }
  if (shown.recording) {
    shown.headless_frames = pc::MakeHeadlessRecording(settings, *shown.recording);
    headless->SetRecording(shown.headless_frames.get());
  }
  shown.headless = headless.get();
  shown.presenter = std::move(headless);
  return true;
}

// How the program's run ended: its exit status, and the unhandled run-time error it ended with.
struct RunEnd {
  int status = 0;
  std::optional<ConError> error;
};

// Runs the program on a console made on the machine, again from the start after each restart
// (ConRestart has closed the files and switched the traps off). Every way it can end becomes a
// RunEnd; console holds the console when it could be made.
RunEnd RunProtected(const Program& program, const CommandLine& command_line, RunIo& io, pc::Machine& m,
                    std::optional<Console>& console) {
  RunEnd end;
  try {
    Console& c = console.emplace(m);
    c.args = command_line.arguments;
    c.options = command_line.options;
    c.diagnostics = &io.err;
    c.output = &io.out;
    for (bool again = true; again;) {
      again = false;
      try {
        program.main(c);
      } catch (const ProgramRestart&) {
        again = true;
      }
    }
  } catch (const ProgramEnd& e) {
    end.status = e.status;
  } catch (const ConError& e) {
    end.error = e;
  } catch (const pc::InputExhausted&) {
    end.status = kStatusScriptEnded;
  } catch (const pc::KeyScriptError& e) {  // a script read as it goes names an unknown key
    io.err << program.name << ": " << e.what() << "\n";
    end.status = kStatusBadStart;
  } catch (const pc::Stopped&) {
    // A signal asked the run to end: it closes as any end does.
  } catch (const std::bad_alloc&) {
    end.error = ConError(err::kOutOfMemory);
  } catch (const std::length_error&) {
    end.error = ConError(err::kOutOfMemory);  // a string or an array past what memory holds
  }
  if (end.error) end.status = kStatusError;
  return end;
}

// ReportError, when it can be written: a report that fails (out of memory, say) does not stop
// the close.
void ReportIfPossible(pc::Machine& m, Console& c, pc::Presenter& presenter, const ConError& e, const Program& program,
                      RunIo& io) {
  try {
    ReportError(m, c, presenter, e, program.kind == ProgramKind::Line, io.err, program.name);
  } catch (...) {
  }
}

// The console's close: what the program put off drawing is on the screen before anything else
// is shown, the error is reported, and every end closes the files; a write that could not be
// completed is reported, never lost in silence.
void CloseConsole(Console& c, pc::Machine& m, pc::Presenter& presenter, const Program& program, RunIo& io,
                  RunEnd& end) {
  try {
    ConDrawNow(c);
  } catch (...) {
  }
  if (end.error) ReportIfPossible(m, c, presenter, *end.error, program, io);
  ConSetInKeyTrap(c, true);  // no key handler runs any more
  try {
    ConClose(c);
  } catch (const ConError& e) {
    if (!end.error) {
      ReportIfPossible(m, c, presenter, e, program, io);
      end.status = kStatusError;
    }
  } catch (const std::exception&) {
    // Out of memory while closing: what the files hold is written when the machine goes.
  }
  // A hidden cursor was not moved on the screen; at the end it stands where the program
  // last wrote, so what is left on the terminal ends there.
  if (!c.cursor_visible) m.SetCursor(c.row - 1, (c.col == 0 ? pc::kCols : c.col) - 1);
}

// The program's run and the console's close; the console is gone (its files closed) when this
// returns the run's status.
int RunConsole(const Program& program, const CommandLine& command_line, RunIo& io, pc::Machine& m,
               pc::Presenter& presenter) {
  std::optional<Console> console;
  RunEnd end = RunProtected(program, command_line, io, m, console);
  // From here on the run closes; a signal that asked it to end gives its own status.
  if (int sig = pc::EndStopChecks()) end.status = 128 + sig;
  if (console) CloseConsole(*console, m, presenter, program, io, end);
  return end.status;
}

// The run's close after the console's: the last screen is shown (and the terminal given back)
// first; then the printer command gets the end of its input and is waited for, and the user is
// told when that takes long. A dump, a picture or a recording the user asked for and did not get
// whole, or a printer command that failed, makes a failed run, whatever the script did.
int Close(const Program& program, RunIo& io, pc::Machine& m, Presentation& shown, int status) {
  shown.presenter->Finish(m, status);
  auto fault = [&](const std::string& why) {
    io.err << program.name << ": " << why << "\n";
    if (status == 0 || status == kStatusScriptEnded) status = kStatusError;
  };
  if (shown.headless) {
    io.dump = shown.headless->dump();
    if (!shown.headless->dump_failure().empty()) fault(shown.headless->dump_failure());
  }
  if (shown.recording && !shown.recording->Close())
    fault("PC_RECORD=" + shown.recording->path() + ": the recording could not be written: " +
          shown.recording->reason());
  io.out.flush();
  m.printer().Close([&] {
    io.err << program.name << ": waiting for the printer command to end" << std::endl;
  });
  if (const std::string& why = m.printer().command_failure(); !why.empty()) {
    io.err << program.name << ": the printer command " << why << "\n";
    if (status == 0) status = kStatusError;  // what was printed may not have reached paper
  }
  // A signal that ended a wait of the close (for a FIFO's reader, for the printer command)
  // ends the run with its own status.
  if (int sig = pc::StopSignal()) status = 128 + sig;
  m.SetPresenter(nullptr);
  return status;
}

// One run: the presenter chosen, the program run protected on a fresh machine, the run closed.
int Run(const Program& program, const pc::Settings& settings, const CommandLine& command_line, RunIo& io) {
  std::string tail;
  if (!CommandTailOf(program, command_line, io, tail)) return kStatusBadStart;
  // Every run, on a terminal, headless or printing lines, ends through the close when a signal
  // asks it to end.
  pc::RunSignals signals;
  Presentation shown;
  if (!ChoosePresenter(program, settings, io, shown)) return kStatusBadStart;
  pc::Machine m(settings, shown.headless ? pc::MakeVirtualClock() : pc::MakeRealClock());
  m.SetCommandTail(tail);
  if (io.machine_setup) io.machine_setup(m);
  m.SetDiagnostics([&io, &program](const std::string& line) { io.err << program.name << ": " << line << "\n"; });
  m.SetPresenter(shown.presenter.get());
  shown.presenter->Start(m);
  const int status = RunConsole(program, command_line, io, m, *shown.presenter);
  return Close(program, io, m, shown, status);
}

}  // namespace

std::string_view SuiteVersion() { return SUITE_VERSION; }

std::optional<int> AnswerCommandLine(const Program& program, const CommandLine& line, std::ostream& out,
                                     std::ostream& err) {
  switch (line.answer) {
    case CommandLine::Answer::Run:
      return std::nullopt;
    case CommandLine::Answer::Usage:
      if (program.usage.empty()) out << "Usage: " << program.name << "\n";
      else out << program.usage;
      return 0;
    case CommandLine::Answer::Version:
      out << program.name << " (textsuite) " << SuiteVersion() << "\n";
      return 0;
    case CommandLine::Answer::Refused:
      err << program.name << ": " << line.fault << "; '" << program.name << " --help' lists the options\n";
      return kStatusBadStart;
  }
  return std::nullopt;
}

int RunMain(const Program& program, int argc, char** argv) {
  const CommandLine line = ReadCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc),
                                           program.value_options, program.max_arguments);
  {
    StdOutput stdout_buffer(STDOUT_FILENO);
    std::ostream out(&stdout_buffer);
    if (std::optional<int> status = AnswerCommandLine(program, line, out, std::cerr)) {
      out.flush();
      if (int e = stdout_buffer.error()) {
        std::cerr << program.name << ": write error: " << std::strerror(e) << "\n";
        return kStatusError;
      }
      return *status;
    }
  }
  pc::Settings settings;
  try {
    settings = pc::Settings::FromEnvironment();
  } catch (const pc::SettingsError& e) {
    std::cerr << program.name << ": " << e.what() << "\n";
    return kStatusBadStart;
  }
  KeepStandardDescriptors();
  StdOutput stdout_buffer(STDOUT_FILENO);
  std::ostream out(&stdout_buffer);
  RunIo io{out, std::cerr, std::nullopt, -1, false, {}};
  if (program.kind == ProgramKind::Screen && !settings.keys) {
    // A terminal at both ends gets the terminal presenter; otherwise stdin is the key script.
    io.try_terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    if (!io.try_terminal) {
      io.script_fd = STDIN_FILENO;
      if (isatty(STDIN_FILENO)) std::cerr << program.name << ": reading keys from the terminal; end with Ctrl-D\n";
    }
  }
  int status = Run(program, settings, line, io);
  out.flush();
  // Output that could not be written is not lost in silence (a reader that went away ended
  // the run with SIGPIPE, as it ends any tool, without a word; a write that a signal cut short
  // ended with the run, whose status says so).
  if (int e = stdout_buffer.error(); e && e != EINTR && status != 128 + SIGPIPE) {
    std::cerr << program.name << ": write error: " << std::strerror(e) << "\n";
    if (status == 0) status = kStatusError;
  }
  return status;
}

RunResult RunInProcess(const Program& program, const std::string& script, RunOptions options) {
  RunResult result;
  std::ostringstream out, err;
  const CommandLine line = ReadCommandLine(options.args, program.value_options, program.max_arguments);
  if (std::optional<int> status = AnswerCommandLine(program, line, out, err)) {
    result.status = *status;
    result.out = out.str();
    result.err = err.str();
    return result;
  }
  pc::Settings settings;
  try {
    settings = pc::Settings::Read([&](const char* name) -> const char* {
      auto it = options.env.find(name);
      return it == options.env.end() ? nullptr : it->second.c_str();
    });
    if (options.working_dir) settings.working_dir = *options.working_dir;
  } catch (const pc::SettingsError& e) {
    result.status = kStatusBadStart;
    result.err = program.name + ": " + e.what() + "\n";
    return result;
  }
  RunIo io{out, err, script, -1, false, {}, options.machine_setup};
  if (options.script_fd >= 0 && program.kind == ProgramKind::Screen && !settings.keys) {
    io.script.reset();
    io.script_fd = options.script_fd;
  }
  result.status = Run(program, settings, line, io);
  result.out = out.str();
  result.err = err.str();
  result.dump = io.dump;
  return result;
}
