// Printed text as UTF-8 on a stream.
#include "platform/line_presenter.h"

#include "platform/codepage.h"

namespace pc {

void LinePresenter::Text(std::string_view cp437) { out_ << Cp437ToUtf8(cp437); }

}  // namespace pc
