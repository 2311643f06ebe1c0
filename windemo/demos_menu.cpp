// The Demos pull-down: the loop that starts the five demonstrations under the bar item "Demos".
#include "toolkit/bios.h"
#include "toolkit/menus.h"
#include "toolkit/windows.h"
#include "windemo/windemo.h"

void DemosMenu(Console& c, WindemoState& w) {
  OpenWindow(c, 2, 46, 7, 22, MakeAttr(0, 7), MakeAttr(0, 7), 1, 0x08, 1, 0);
  for (;;) {
    int remembered = 1;
    PopMenu(c, w.DemoItems, w.DemoFlags, 5, w.DemoChoice, remembered, kMenuBarAttr, kMenuHotAttr,
            kMenuDisabledAttr, 1, -1);
    switch (w.DemoChoice) {
      case 1: PopDemo(c); break;
      case 2: ZoomDemo(c); break;
      case 3: FileViewerDemo(c); break;
      case 4: DosPageDemo(c); break;
      case 5: PaymentForm(c); break;
      default: CloseWindow(c); return;  // Esc, or Left or Right to the neighbouring bar item
    }
  }
}
