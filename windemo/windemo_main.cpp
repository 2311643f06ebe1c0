// Entry point of the window toolkit's demonstration.
#include "windemo/windemo.h"

int main(int argc, char** argv) { return RunMain(WindemoProgram(), argc, argv); }
