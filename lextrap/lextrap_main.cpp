// Entry point of the reserved-word scanner: the dialogue, or the batch checker with arguments.
#include "lextrap/lextrap.h"

int main(int argc, char** argv) { return RunMain(LextrapProgramFor(argc), argc, argv); }
