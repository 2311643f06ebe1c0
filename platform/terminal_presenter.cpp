// The terminal presenter (not yet available: screen programs fall back to the headless mode).
#include "platform/terminal.h"

namespace pc {

std::unique_ptr<Presenter> MakeTerminalPresenter(const Settings&) { return nullptr; }

}  // namespace pc
