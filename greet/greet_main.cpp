// Entry point of the greeting demonstration.
#include "greet/greet.h"

int main(int argc, char** argv) { return RunMain(GreetProgram(), argc, argv); }
