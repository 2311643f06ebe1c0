// The terminal presenter: the screen in a real terminal through ncursesw.
#pragma once
#include <memory>

#include "platform/presenter.h"
#include "platform/settings.h"

namespace pc {

// Takes over the terminal on stdin/stdout; nullptr when the terminal cannot be used.
std::unique_ptr<Presenter> MakeTerminalPresenter(const Settings& settings);

}  // namespace pc
