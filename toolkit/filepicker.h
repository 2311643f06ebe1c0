// The file picker: a pop-up list of the files matching a mask and the subdirectories of the
// current directory, walked with the pick list.
#pragma once
#include <string>

#include "console/console.h"

// Lets the user choose a file, walking into subdirectories ("NAME\") and out ("..\"). The window
// (16 columns) shrinks to fit a short list and shows " more " in its bottom frame when the list
// is longer. The result is the current path of the directory shown followed by the display name
// of the file chosen ("C:\DOS\README  .TXT"), or that path alone after Esc or when the directory
// has nothing to show. The directory current at the start is current again on return; height
// is the caller's requested height again too.
std::string FilePicker(Console& c, const std::string& mask, int top, int left, int& height,
                       int iattr, int fattr, int style, int sattr, int kind, int zoom, int barAttr);
