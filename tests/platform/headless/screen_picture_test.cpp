// The screen picture end to end: a headless run with PC_SCREEN ending in .svg writes an SVG
// that an XML parser reads back to the dump's cells, colours, blink, underline and cursor; any
// other name keeps the text dump; a picture that cannot be written is reported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/machine_access.h"
#include "console/runner.h"
#include "console/keys.h"
#include "console/screen.h"
#include "platform/headless/screen_picture.h"
#include "support/screen_picture_reader.h"
#include "support/dos_tree.h"
#include "support/test_support.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A program that fills video memory cell by cell (cell i gets cell(i): character, attribute)
// and leaves the cursor as given.
struct Screen {
  const char* name;
  bool mono;
  std::function<std::pair<uint8_t, uint8_t>(int)> cell;
  int row = 1, col = 1;  // 1-based
  bool visible = true;
  int start = 6, stop = 7;
};

Program Filler(const Screen& s) {
  return {"table", ProgramKind::Screen, [s](Console& c) {
            ConDefSeg(c, s.mono ? 0xB000 : 0xB800);
            for (int i = 0; i < pc::kRows * pc::kCols; ++i) {
              auto [ch, attr] = s.cell(i);
              ConPoke(c, 2 * i, ch);
              ConPoke(c, 2 * i + 1, attr);
            }
            ConLocate(c, s.row, s.col, s.visible ? 1 : 0, s.start, s.stop);
          }};
}

RunResult RunFilled(const Screen& s, const std::string& file) {
  std::map<std::string, std::string> env{{"PC_SCREEN", file}};
  if (s.mono) env["PC_ADAPTER"] = "mono";
  return RunInProcess(Filler(s), "", {.env = env, .args = {}});
}

std::vector<Screen> Table() {
  const char kBoxes[] = "\xC9\xCD\xBB\xBA\xC8\xBC\xDA\xC4\xBF\xB3\xC0\xD9\xC3\xC5\xB4\xB0\xB1\xB2\xDB\xDC\xDF";
  return {
      // Every attribute (every colour on every background, bright, blink) on a letter, on a
      // blank and on a line; blanks of every colour in between.
      {"colours", false,
       [](int i) {
         const uint8_t attr = uint8_t(i % 256);
         const int kind = i / 256 % 4;
         return std::pair<uint8_t, uint8_t>(kind == 0 ? 'A' + i % 26 : kind == 1 ? ' ' : kind == 2 ? 0xC4 : 0xDB, attr);
       }},
      // Every code of the code page (the glyphs of 0-31 and 127, the lines and blocks, "<" and
      // "&" among them) in grey on black and yellow on blue; boxes on cyan below.
      {"glyphs", false,
       [kBoxes](int i) {
         if (i < 512) return std::pair<uint8_t, uint8_t>(uint8_t(i % 256), i < 256 ? 0x07 : 0x1E);
         return std::pair<uint8_t, uint8_t>(uint8_t(kBoxes[i % (sizeof kBoxes - 1)]), 0x30 | (i / 80 % 16));
       },
       12, 40, true, 0, 7},
      // Mode 7: every attribute on a letter and on a blank (an underlined blank shows its line).
      {"mono", true,
       [](int i) { return std::pair<uint8_t, uint8_t>(i < 1024 ? 'M' : ' ', uint8_t(i % 256)); }, 24, 80, true, 11,
       12},
      {"cursor hidden", false, [](int i) { return std::pair<uint8_t, uint8_t>('.', uint8_t(i % 7 + 1)); }, 5, 5,
       false},
      {"cursor half", false, [](int) { return std::pair<uint8_t, uint8_t>(' ', 0x1F); }, 3, 70, true, 4, 7},
      {"cursor split", false, [](int) { return std::pair<uint8_t, uint8_t>('x', 0x4E); }, 20, 1, true, 6, 1},
      {"mono block", true, [](int) { return std::pair<uint8_t, uint8_t>(' ', 0x07); }, 1, 1, true, 0, 13},
  };
}

TEST(ScreenPicture, ATableOfScreensReadsBackToTheDumpsCells) {
  DosTree dir;
  for (const Screen& s : Table()) {
    SCOPED_TRACE(s.name);
    const std::string file = dir.root() + "/screen.svg";
    RunResult r = RunFilled(s, file);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string svg = Read(file);
    picture::Screen back;
    std::string error;
    ASSERT_TRUE(picture::ReadScreenPicture(svg, back, error)) << error;
    EXPECT_EQ(picture::DifferenceFromDump(back, r.dump, s.mono), "");
  }
}

// The cursor's bars cover the scan lines of its shape, in the colour of its cell's character:
// 8 lines a cell in the colour modes, 14 in mode 7; a start below the stop is split in two.
TEST(ScreenPicture, TheCursorCoversTheScanLinesOfItsShape) {
  DosTree dir;
  struct Case {
    int start, stop;
    bool mono;
    std::vector<std::pair<int, int>> lines;  // the bars' first and last scan lines
  } cases[] = {
      {6, 7, false, {{6, 7}}},  {0, 7, false, {{0, 7}}},   {4, 7, false, {{4, 7}}},
      {6, 1, false, {{0, 1}, {6, 7}}}, {11, 12, true, {{11, 12}}}, {0, 13, true, {{0, 13}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.start) + "-" + std::to_string(k.stop) + (k.mono ? " mono" : ""));
    Screen s{"cursor", k.mono, [](int) { return std::pair<uint8_t, uint8_t>('c', 0x0E); }, 7, 9, true, k.start,
             k.stop};
    const std::string file = dir.root() + "/cursor.svg";
    ASSERT_EQ(RunFilled(s, file).status, 0);
    picture::Screen back;
    std::string error;
    ASSERT_TRUE(picture::ReadScreenPicture(Read(file), back, error)) << error;
    ASSERT_EQ(back.cursor.size(), k.lines.size());
    const double line = double(pc::kPictureCellHeight) / pc::CursorLines(k.mono);
    for (size_t i = 0; i < k.lines.size(); ++i) {
      const picture::Bar& b = back.cursor[i];
      EXPECT_EQ(b.x, 8 * pc::kPictureCellWidth);
      EXPECT_NEAR(b.y, 6 * pc::kPictureCellHeight + k.lines[i].first * line, 0.01);
      EXPECT_NEAR(b.height, (k.lines[i].second - k.lines[i].first + 1) * line, 0.01);
      EXPECT_EQ(b.colour, k.mono ? 15 : 14);  // the character's colour: bright in mode 7
    }
  }
}

// A window on a full screen is a rectangle over the one behind the screen, and each of its
// lines one text element: a few kilobytes, not one element a cell.
TEST(ScreenPicture, RunsOfAColourAreOneElement) {
  DosTree dir;
  Screen s{"window", false, [](int i) {
             const int r = i / pc::kCols, c = i % pc::kCols;
             const bool inside = r >= 5 && r < 15 && c >= 20 && c < 60;
             const char* text = "a line of words in the window";
             const int at = c - 22;
             const char ch = inside && at >= 0 && at < 29 ? text[at] : ' ';
             return std::pair<uint8_t, uint8_t>(uint8_t(ch), inside ? 0x70 : 0x1F);
           }};
  const std::string file = dir.root() + "/window.svg";
  ASSERT_EQ(RunFilled(s, file).status, 0);
  picture::Screen back;
  std::string error;
  ASSERT_TRUE(picture::ReadScreenPicture(Read(file), back, error)) << error;
  EXPECT_EQ(back.rects, 3u);   // the screen, the window, the cursor
  EXPECT_EQ(back.texts, 10u);  // one a line
}

// Only a name ending in .svg (in any case) gets the picture; any other keeps the text dump,
// byte for byte.
TEST(ScreenPicture, OnlyANameEndingInSvgGetsThePicture) {
  DosTree dir;
  const Screen s = Table()[0];
  struct Case {
    const char* name;
    bool picture;
  } cases[] = {{"a.svg", true}, {"B.SVG", true}, {"c.Svg", true}, {"d.txt", false}, {"e.svg.txt", false},
               {"svg", false},  {"f.svgz", false}, {".svg", true}};
  for (const Case& k : cases) {
    const std::string file = dir.root() + "/" + k.name;
    RunResult r = RunFilled(s, file);
    ASSERT_EQ(r.status, 0) << k.name;
    const std::string written = Read(file);
    if (k.picture) EXPECT_EQ(written.rfind("<?xml", 0), 0u) << k.name;
    else EXPECT_EQ(written, r.dump) << k.name;
  }
}

// A picture that cannot be written whole is reported on stderr with the file and the reason;
// a run that would have ended with status 0 or 3 then ends with 1, any other keeps its own.
TEST(ScreenPicture, APictureThatCannotBeWrittenIsReported) {
  DosTree dir;
  const std::string file = dir.root() + "/full.svg";
  std::filesystem::create_symlink("/dev/full", file);
  struct Case {
    const char* what;
    std::function<void(Console&)> main;
    std::string script;
    int status;
  } cases[] = {
      {"a normal end", [](Console& c) { ConPrint(c, "done"); }, "", 1},
      {"the script used up", [](Console& c) { ConPrint(c, "a key?"); ConWaitKey(c); }, "", 1},
      {"its own status", [](Console&) { throw ProgramEnd{7}; }, "", 7},
  };
  for (const Case& k : cases) {
    RunResult r = RunInProcess({"full", ProgramKind::Screen, k.main}, k.script, {.env = {{"PC_SCREEN", file}}, .args = {}});
    EXPECT_EQ(r.status, k.status) << k.what;
    EXPECT_EQ(r.err, "full: PC_SCREEN=" + file + ": the screen could not be written: No space left on device\n")
        << k.what;
  }
}

}  // namespace
