// Entry point of the reserved-word scanner.
#include "lextrap/lextrap.h"

int main(int argc, char** argv) { return RunMain(LextrapProgram(), argc, argv); }
