// The window toolkit's demonstration: its program-wide values and its screens.
#pragma once
#include <string>
#include <vector>

#include "console/runner.h"

// The program's own values, set by SetupMenus and read by the demonstrations.
struct WindemoState {
  std::vector<std::string> BarItems;     // 1-5; element 0 is not used
  std::string BarFlags;
  int BarChoice = 0;
  std::vector<std::string> ShadowItems;  // 1-8
  std::string ShadowFlags;
  int ShadowChoice = 0;
  std::vector<std::string> DemoItems;    // 1-5
  std::string DemoFlags;
  int DemoChoice = 0;
  int QuitFlag = 0;
};

// Colours of the menus and of the line on row 25.
constexpr int kMenuBarAttr = 0x07;
constexpr int kMenuHotAttr = 0x7F;
constexpr int kMenuDisabledAttr = 0x00;
constexpr int kHelpAttr = 0x30;
constexpr int kPressKeyAttr = 0x3F;

// Start-up and end (title.cpp).
void TitleScreen(Console& c);
void FarewellScreen(Console& c, WindemoState& w);

// The menu bar and the shared key prompt (windemo.cpp).
void SetupMenus(WindemoState& w);
void PressAnyKey(Console& c);
void WindemoMain(Console& c);
// What --help prints (usage.cpp).
std::string WindemoUsage();
Program WindemoProgram();

// The demonstrations of the menu bar (frames_demo.cpp, titles_demo.cpp, shadows_demo.cpp).
void FramesDemo(Console& c);
void TitlesDemo(Console& c);
void ShadowsDemo(Console& c, WindemoState& w);

// The Demos pull-down and its demonstrations (demos_menu.cpp, pop_zoom_demo.cpp).
void DemosMenu(Console& c, WindemoState& w);
void PopDemo(Console& c);
void ZoomDemo(Console& c);
// The file viewer: a name typed or chosen in the file picker, its text in a full-screen list
// (file_viewer.cpp).
void FileViewerDemo(Console& c);
// The page of DOS information: drive, path, files, version, disk and memory sizes (dos_page.cpp).
void DosPageDemo(Console& c);
// The loan-payment form of "Field Input" (payment.h).
void PaymentForm(Console& c);
