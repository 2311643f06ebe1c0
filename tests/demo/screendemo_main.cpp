// Entry point of the test-only demonstration program.
#include "demo/screendemo.h"

int main(int argc, char** argv) { return RunMain(ScreenDemoProgram(), argc, argv); }
