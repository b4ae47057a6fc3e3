// The list-file reader that the colony and nation lists share.
#include "app/list_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_names.h"

namespace vg {
namespace {

struct LinesCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

class ListLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ListLinesTest, SplitsAfterTheHeading) {
  EXPECT_EQ(ListLines(GetParam().bytes), GetParam().lines) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListLinesTest,
    ::testing::Values(
        LinesCase{"heading only", "Heading", {""}},
        LinesCase{"empty file", "", {""}},
        LinesCase{"heading with its line end", "Heading\r\n", {""}},
        LinesCase{"no line end after the last", "H\r\nA\r\nB", {"A", "B"}},
        LinesCase{"line end after the last", "H\r\nA\r\nB\r\n", {"A", "B"}},
        LinesCase{"empty line after the last", "H\r\nA\r\n\r\n", {"A", ""}},
        LinesCase{"empty line, no line end", "H\r\nA\r\n\r\n\r\nB", {"A", "", "", "B"}},
        LinesCase{"CR alone ends a line", "H\rA\rB", {"A", "B"}},
        LinesCase{"LF alone is a character", "H\r\nA\nB", {"A\nB"}},
        LinesCase{"only one LF is skipped", "H\r\n\nA", {"\nA"}},
        LinesCase{"empty line inside", "H\r\nA\r\n\r\nB", {"A", "", "B"}},
        LinesCase{"Ctrl-Z ends the data", std::string("H\r\nA\r\nB\x1a\r\nC\r\n"), {"A", "B"}},
        LinesCase{"Ctrl-Z right after a line end", std::string("H\r\nA\r\n\x1aZ"), {"A"}},
        LinesCase{"Ctrl-Z after an empty line", std::string("H\r\nA\r\n\r\n\x1a"), {"A", ""}},
        LinesCase{"Ctrl-Z inside the heading", std::string("He\x1a" "ad\r\nA"), {""}},
        LinesCase{"long line keeps 255", "H\r\n" + std::string(300, 'x') + "\r\nB",
                  {std::string(255, 'x'), "B"}}),
    vgtest::ByWhat());

TEST(ListFieldTest, CutsAsFarAsTheLineReaches) {
  EXPECT_EQ(ListField("abcdefgh", {3, 3}), "cde");
  EXPECT_EQ(ListField("abcdefgh", {7, 5}), "gh");
  EXPECT_EQ(ListField("abcdefgh", {9, 2}), "");
  EXPECT_EQ(ListField("", {1, 1}), "");
}

}  // namespace
}  // namespace vg
