// The key strings of a terminal in application-keypad mode, for tests that
// feed a decoder the bytes such a terminal sends.
#pragma once

#include <vector>

#include "console/key_decoder.h"

namespace vgtest {

inline std::vector<vt::KeyString> TerminalKeys() {
  using namespace vt;
  return {
      {"\x1bOA", keys::Up},      {"\x1bOB", keys::Down},   {"\x1bOC", keys::Right},
      {"\x1bOD", keys::Left},    {"\x1bOH", keys::Home},   {"\x1bOF", keys::End},
      {"\x1b[5~", keys::PgUp},   {"\x1b[6~", keys::PgDn},  {"\x1b[2~", keys::Insert},
      {"\x1b[3~", keys::Delete}, {"\x1bOP", keys::F(1)},   {"\x1b[15~", keys::F(5)},
      {"\x7f", keys::Backspace}, {"\x1bOM", keys::Enter},  {"\x1b[1;2P", keys::Unknown},
  };
}

}  // namespace vgtest
