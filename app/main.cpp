// Entry point: not wired to a terminal yet.
#include <cstdio>

#include "console/prompts.h"

int main() {
  vt::SetBuildWord(VORTEL_BUILD_WORD);
  std::fputs("vortelgen: terminal backend not built yet\n", stderr);
  return 1;
}
