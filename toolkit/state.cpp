// The run's toolkit values, kept with its console state.
#include "toolkit/state.h"

#include "toolkit/frames.h"

namespace {

std::unique_ptr<ToolkitState> FreshState() {
  auto s = std::make_unique<ToolkitState>();
  for (int i = 0; i < kFrameStyleCount; ++i) s->FrameStyles[size_t(i)] = FrameStyleString(i);
  return s;
}

}  // namespace

ToolkitState& Toolkit(Console& c) {
  if (!c.toolkit) c.toolkit = FreshState();
  // The cast relies on the slot holding a ToolkitState, as FreshState makes.
  return static_cast<ToolkitState&>(*c.toolkit);
}

// With no window open this is entry 0. The reference points into a fixed array, so opening windows
// does not move it.
WindowEntry& CurrentEntry(Console& c) {
  ToolkitState& t = Toolkit(c);
  return t.WindowStack[size_t(t.CurrentWindow)];
}
