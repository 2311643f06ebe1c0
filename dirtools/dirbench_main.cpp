// Entry point of dirbench.
#include "dirtools/listers.h"

int main(int argc, char** argv) { return RunMain(DirbenchProgram(), argc, argv); }
