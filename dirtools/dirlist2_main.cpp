// Entry point of dirlist2.
#include "dirtools/listers.h"

int main(int argc, char** argv) { return RunMain(Dirlist2Program(), argc, argv); }
