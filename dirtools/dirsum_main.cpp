// Entry point of dirsum.
#include "dirtools/listers.h"

int main(int argc, char** argv) { return RunMain(DirsumProgram(), argc, argv); }
