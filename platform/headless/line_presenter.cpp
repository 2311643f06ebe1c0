// Printed text as UTF-8 on a stream.
#include "platform/headless/line_presenter.h"

#include "platform/core/codepage.h"

namespace pc {

void LinePresenter::Text(std::string_view cp437) {
  for (char ch : cp437) {
    if (uint8_t(ch) < 0x80 && uint8_t(ch) >= 0x20) {
      out_.put(ch);
    } else {
      std::string glyph;
      AppendUtf8(glyph, Cp437ToUnicode(uint8_t(ch)));
      out_ << glyph;
    }
  }
}

}  // namespace pc
