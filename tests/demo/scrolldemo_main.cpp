// Entry point of the test-only scrolling demonstration.
#include "demo/scrolldemo.h"

int main(int argc, char** argv) { return RunMain(ScrollDemoProgram(), argc, argv); }
