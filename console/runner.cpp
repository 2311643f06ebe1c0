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

int Run(const Program& program, const pc::Settings& settings, const CommandLine& command_line, RunIo& io) {
  std::string tail;
  if (program.dos_command_tail)
    for (const std::string& a : command_line.arguments) tail += (tail.empty() ? "" : " ") + a;
  if (tail.size() > kCommandTailMax) {
    io.err << program.name << ": the command line is " << tail.size()
           << " characters long; DOS passes at most " << kCommandTailMax << "\n";
    return kStatusBadStart;
  }

  // Every run, on a terminal, headless or printing lines, ends through the close below when a
  // signal asks it to end.
  pc::RunSignals signals;
  // A screen program's recording: what the terminal is sent, or the frames a headless run
  // would draw. It outlives the presenter, which writes to it until it is gone.
  const bool on_terminal = io.try_terminal && !settings.keys;
  std::optional<pc::Asciicast> recording;
  std::unique_ptr<pc::ScreenRecording> headless_frames;
  if (settings.record && program.kind == ProgramKind::Screen) {
    recording.emplace();
    const std::string term = on_terminal ? settings.term.value_or("") : std::string(pc::HeadlessRecordingTerm());
    if (!recording->Open(*settings.record, term)) {
      io.err << program.name << ": PC_RECORD=" << *settings.record << " cannot be written: " << recording->reason()
             << "\n";
      return kStatusBadStart;
    }
  }
  std::unique_ptr<pc::Presenter> presenter;
  if (program.kind == ProgramKind::Line) {
    presenter = std::make_unique<pc::LinePresenter>(io.out);
  } else {
    if (on_terminal) {
      presenter = pc::MakeTerminalPresenter(settings, recording ? &*recording : nullptr);
      if (!presenter) {
        io.err << program.name << ": " << NoTerminalText(settings) << "\n";
        return kStatusBadStart;
      }
    }
    if (!presenter && !settings.keys && !io.script && io.script_fd >= 0) {
      try {
        pc::HeadlessPresenter::CheckScriptFile(io.script_fd);
      } catch (const pc::KeyScriptError& e) {
        io.err << program.name << ": " << e.what() << "\n";
        return kStatusBadStart;
      }
      presenter = std::make_unique<pc::HeadlessPresenter>(io.script_fd, io.out);
    } else if (!presenter) {
      std::string script = settings.keys ? *settings.keys : io.script.value_or("");
      std::vector<pc::ScriptEvent> events;
      try {
        events = pc::ParseKeyScript(script);
      } catch (const pc::KeyScriptError& e) {
        io.err << program.name << ": " << e.what() << "\n";
        return kStatusBadStart;
      }
      presenter = std::make_unique<pc::HeadlessPresenter>(std::move(events), io.out);
    }
  }
  auto* headless = dynamic_cast<pc::HeadlessPresenter*>(presenter.get());
  const bool is_virtual = headless != nullptr;
  if (headless && recording) {
    headless_frames = pc::MakeHeadlessRecording(settings, *recording);
    headless->SetRecording(headless_frames.get());
  }
  pc::Machine m(settings, is_virtual ? pc::MakeVirtualClock() : pc::MakeRealClock());
  m.SetCommandTail(tail);
  if (io.machine_setup) io.machine_setup(m);
  m.SetDiagnostics([&io, &program](const std::string& line) { io.err << program.name << ": " << line << "\n"; });
  m.SetPresenter(presenter.get());
  presenter->Start(m);

  int status = 0;
  {
    const bool line = program.kind == ProgramKind::Line;
    std::optional<Console> console;
    std::optional<ConError> error;  // the unhandled run-time error the run ends with
    try {
      console.emplace(m);
      Console& c = *console;
      c.args = command_line.arguments;
      c.options = command_line.options;
      c.diagnostics = &io.err;
      c.output = &io.out;
      // ConRestart has closed the files and switched the traps off: start again.
      for (bool again = true; again;) {
        again = false;
        try {
          program.main(c);
        } catch (const ProgramRestart&) {
          again = true;
        }
      }
    } catch (const ProgramEnd& end) {
      status = end.status;
    } catch (const ConError& e) {
      error = e;
    } catch (const pc::InputExhausted&) {
      status = kStatusScriptEnded;
    } catch (const pc::KeyScriptError& e) {  // a script read as it goes names an unknown key
      io.err << program.name << ": " << e.what() << "\n";
      status = kStatusBadStart;
    } catch (const pc::Stopped&) {
      // A signal asked the run to end: it closes as any end does.
    } catch (const std::bad_alloc&) {
      error = ConError(err::kOutOfMemory);
    } catch (const std::length_error&) {
      error = ConError(err::kOutOfMemory);  // a string or an array past what memory holds
    }
    if (error) status = kStatusError;
    // From here on the run closes; a signal that asked it to end gives its own status.
    if (int sig = pc::EndStopChecks()) status = 128 + sig;
    if (console) {
      Console& c = *console;
      // What the program put off drawing is on the screen before anything else is shown.
      try {
        ConDrawNow(c);
      } catch (...) {
      }
      if (error) {
        try {
          ReportError(m, c, *presenter, *error, line, io.err, program.name);
        } catch (...) {
        }
      }
      // Every end closes the files; a write that could not be completed is reported, never
      // lost in silence.
      ConSetInKeyTrap(c, true);  // no key handler runs any more
      try {
        ConClose(c);
      } catch (const ConError& e) {
        if (!error) {
          try {
            ReportError(m, c, *presenter, e, line, io.err, program.name);
          } catch (...) {
          }
          status = kStatusError;
        }
      } catch (const std::exception&) {
        // Out of memory while closing: what the files hold is written when the machine goes.
      }
      // A hidden cursor was not moved on the screen; at the end it stands where the program
      // last wrote, so what is left on the terminal ends there.
      if (!c.cursor_visible) m.SetCursor(c.row - 1, (c.col == 0 ? pc::kCols : c.col) - 1);
    }
  }  // the console closes its files here
  // The last screen is shown (and the terminal given back) first; then the printer command
  // gets the end of its input and is waited for, and the user is told when that takes long.
  // A command that failed is reported.
  presenter->Finish(m, status);
  // A dump, a picture or a recording the user asked for and did not get whole is a failed run,
  // whatever the script did.
  auto fault = [&](const std::string& why) {
    io.err << program.name << ": " << why << "\n";
    if (status == 0 || status == kStatusScriptEnded) status = kStatusError;
  };
  if (headless) {
    io.dump = headless->dump();
    if (!headless->dump_failure().empty()) fault(headless->dump_failure());
  }
  if (recording && !recording->Close())
    fault("PC_RECORD=" + recording->path() + ": the recording could not be written: " + recording->reason());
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
