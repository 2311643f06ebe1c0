// Entry point of the print-spooler demonstration.
#include "spooler/qltdemo.h"

int main(int argc, char** argv) { return RunMain(QltdemoProgram(), argc, argv); }
