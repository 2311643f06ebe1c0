// The temporary tree lives in tests/support/dos_tree.h; this name stays for tests still on the way.
#pragma once
#include "support/dos_tree.h"
