// The suite's settings, read from the environment once at start: nothing else reads it.
#pragma once
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace pc {

enum class Adapter { Vga, Ega, Mcga, Cga, Mono };
enum class MouseSetting { Auto, On, Off };

// A setting with a value the suite does not know; the program ends at start with exit status 2.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Settings {
  std::optional<std::string> keys;     // PC_KEYS: key script, headless mode
  std::optional<std::string> screen;   // PC_SCREEN: dump file of a headless run
  std::optional<std::string> record;   // PC_RECORD: an asciicast recording of a screen program's run
  Adapter adapter = Adapter::Vga;      // PC_ADAPTER
  MouseSetting mouse = MouseSetting::Auto;  // PC_MOUSE
  std::string drive_c = "/";           // PC_DRIVE_C
  std::optional<std::string> lpt1;     // PC_LPT1: file path or |command
  bool spooler = true;                 // PC_SPOOLER=off removes it
  // PC_SPOOLER=cups or cups:NAME: the queue is this user's jobs on a CUPS destination ("" for
  // the default destination), not the local state file.
  std::optional<std::string> spooler_cups;
  std::optional<std::string> cups_server;  // CUPS_SERVER: the scheduler, for the client library
  int spooler_queue = 10;              // PC_SPOOLER_QUEUE, 1..32
  bool palette_vga = false;            // PC_PALETTE=vga
  bool no_color = false;               // NO_COLOR set and not empty: the terminal draws without colour
  bool cga_snow_check = false;         // CGASNOWCHK beginning with Y or T
  std::optional<std::string> escdelay; // ESCDELAY, milliseconds, for the terminal presenter
  std::optional<std::string> state_home;  // XDG_STATE_HOME: where the spooler keeps its queue
  std::optional<std::string> home;        // HOME: ~/.local/state without XDG_STATE_HOME
  std::optional<std::string> term;     // TERM, the terminal type
  std::optional<std::string> colorterm;  // COLORTERM: truecolor or 24bit for direct colour
  std::optional<std::string> shell;    // SHELL: what runs a printer command
  std::string working_dir = "/";       // the host working directory: DOS starts in it

  // Reads every setting through lookup (getenv in a program, a map in a test), and the
  // working directory of the process.
  static Settings Read(const std::function<const char*(const char*)>& lookup);
  static Settings FromEnvironment();
};

}  // namespace pc
