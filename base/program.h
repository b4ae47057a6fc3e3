// The program's own name in its messages, and the end of its standard output.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace vt {

// The last part of argv[0] (the name the program was started as), or
// `fallback` when argv[0] is missing or empty.
std::string BaseName(const char* argv0, std::string_view fallback);

// The name every message of the program starts with; set once by main.
void SetProgramName(std::string_view name);
const std::string& ProgramName();

// Flushes `out` and reports a failure to write it ("PROG: write error: ...")
// on stderr.  False when something written to `out` was lost.
bool FlushOutput(std::FILE* out);

}  // namespace vt
