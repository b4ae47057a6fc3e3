// Errors that end a run.  main() gives the terminal back, prints one line on
// stderr and exits with the error's number.
#pragma once

#include <stdexcept>
#include <string>

namespace vt {

// A run-time error with its number: 2 for a missing file, 100 for reading
// past the end of a record file, the operating system's code for a failed
// write, 3 for refused data.
struct RunError : std::runtime_error {
  RunError(int errorCode, const std::string& what)
      : std::runtime_error(what), code(errorCode) {}
  int code;
};

// The user broke off the run (Ctrl-C or a terminating signal).
struct Interrupted : std::runtime_error {
  explicit Interrupted(int exitStatus = 130)
      : std::runtime_error("interrupted"), status(exitStatus) {}
  int status;
};

}  // namespace vt
