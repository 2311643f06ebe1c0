// Entry point of dirlist1.
#include "dirtools/listers.h"

int main(int argc, char** argv) { return RunMain(Dirlist1Program(), argc, argv); }
