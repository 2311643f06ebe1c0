// The terminal presenter's factory: a terminal at both ends, a terminfo entry, the locale.
#include <clocale>
#include <langinfo.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/terminal/factory.h"
#include "platform/terminal/frame_recording.h"
#include "platform/terminal/presenter.h"

namespace pc {
namespace {

// Whether the user's locale (LC_ALL, LC_CTYPE, LANG) is UTF-8; the program's own is left as it was.
bool LocaleIsUtf8() {
  std::string old = std::setlocale(LC_CTYPE, nullptr);
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "")) {
    const char* cs = nl_langinfo(CODESET);
    utf8 = cs && (strcasecmp(cs, "UTF-8") == 0 || strcasecmp(cs, "utf8") == 0);
  }
  std::setlocale(LC_CTYPE, old.c_str());
  return utf8;
}

}  // namespace

std::unique_ptr<Presenter> MakeTerminalPresenter(const Settings& settings, Asciicast* recording) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  auto info = term::ReadTerminalInfo(STDOUT_FILENO, settings, LocaleIsUtf8());
  if (!info) return nullptr;
  return std::make_unique<term::TerminalPresenter>(settings, std::move(*info), STDIN_FILENO, STDOUT_FILENO,
                                                   recording);
}

std::string_view HeadlessRecordingTerm() { return term::kRecordingTerm; }

std::unique_ptr<ScreenRecording> MakeHeadlessRecording(const Settings& settings, Asciicast& recording) {
  return std::make_unique<term::FrameRecording>(term::RecordingCaps(settings), recording);
}

}  // namespace pc
