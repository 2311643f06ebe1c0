// The directory listers and the benchmark of the directory routine's three versions.
#pragma once
#include <string>

#include "console/runner.h"

void Dirlist1Main(Console& c);
void Dirlist2Main(Console& c);
void DirsumMain(Console& c);
void DirbenchMain(Console& c);

// What --help prints (usage.cpp).
std::string Dirlist1Usage();
std::string Dirlist2Usage();
std::string DirsumUsage();
std::string DirbenchUsage();

Program Dirlist1Program();
Program Dirlist2Program();
Program DirsumProgram();
Program DirbenchProgram();

// A line program of the folder: it takes one file specification at most.
Program ListerProgram(std::string name, void (*main)(Console&), std::string usage);

// The file specification from the command tail, "*.*" when it is empty.
std::string ListerSpec(Console& c);
// When the arrays were full, counts the matches the search still has and says on stderr how
// many were left out, so the listing itself keeps its format.
void ReportLeftOut(Console& c, const std::string& program, int listed, int capacity);
