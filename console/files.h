// Numbered files and print channels of the console layer.
#pragma once
#include "console/console.h"

struct ConsoleFiles {};
