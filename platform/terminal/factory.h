// The terminal presenter: the screen in a real terminal through ncursesw.
#pragma once
#include <memory>
#include <string_view>

#include "platform/core/settings.h"
#include "platform/presenter.h"

namespace pc {

class Asciicast;

// Takes over the terminal on stdin/stdout; nullptr when the terminal cannot be used. A
// recording given gets what the terminal is sent, with its real times.
std::unique_ptr<Presenter> MakeTerminalPresenter(const Settings& settings, Asciicast* recording = nullptr);

// The terminal type a headless recording is made for, and the recording: each screen a
// terminal would be drawn, encoded for that type.
std::string_view HeadlessRecordingTerm();
std::unique_ptr<ScreenRecording> MakeHeadlessRecording(const Settings& settings, Asciicast& recording);

}  // namespace pc
