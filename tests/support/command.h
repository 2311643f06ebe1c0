// Running a shell command from a test or a benchmark: its exit status and its stdout.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

// Runs a shell command and returns its exit status (-1 when it could not run or did not
// exit); its stdout goes to out.
inline int RunCommand(const std::string& command, std::string* out = nullptr) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  int status = pclose(p);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
