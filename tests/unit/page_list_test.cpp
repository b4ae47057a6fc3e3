// The page lists of vortel-data print: which pages a list takes, and the
// lists it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_names.h"
#include "tools/page_list.h"

namespace {

// Each accepted list is parsed and then asked about pages 1 to 9, and its highest named page is
// checked apart from the pages it takes. A second table holds texts for which parsing must give no
// list at all. A list built without any text takes every page asked for.
struct Listed {
  std::string what;  // the list
  std::vector<int> pages;  // the pages it takes among 1..9
  // The highest number written in the list, not the highest page taken: "7-" takes 7, 8 and 9 here
  // but names only 7.
  int highest;
};

class PageLists : public testing::TestWithParam<Listed> {};

TEST_P(PageLists, TakeTheirPages) {
  const Listed& c = GetParam();
  const std::optional<vd::PageList> list = vd::PageList::Parse(c.what);
  // Stops the test before an empty result is dereferenced below.
  ASSERT_TRUE(list);
  std::vector<int> taken;
  // Asking in rising order hides the order and repeats of the text: "8-,2" gives 2, 8, 9, and
  // "4,1-2,4" gives 4 once.
  for (int page = 1; page <= 9; ++page)
    if (list->has(page)) taken.push_back(page);
  EXPECT_EQ(taken, c.pages);
  EXPECT_EQ(list->highestNamed(), c.highest);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PageLists,
    testing::Values(Listed{"3", {3}, 3}, Listed{"2-5", {2, 3, 4, 5}, 5},
                    Listed{"1,4", {1, 4}, 4}, Listed{"7-", {7, 8, 9}, 7},
                    Listed{"-3", {1, 2, 3}, 3}, Listed{"4,1-2,4", {1, 2, 4}, 4},
                    Listed{"5-5", {5}, 5}, Listed{"8-,2", {2, 8, 9}, 8},
                    Listed{"007", {7}, 7}, Listed{"999999999", {}, 999999999}),
    vgtest::ByWhat());

struct Refused {
  std::string what;
  std::string list;
};

class RefusedPageLists : public testing::TestWithParam<Refused> {};

TEST_P(RefusedPageLists, AreNoList) { EXPECT_FALSE(vd::PageList::Parse(GetParam().list)); }

// The number limit is tested from both sides: 999999999 is taken above, and 1000000000 is refused
// here. Twenty digits would overflow even 64 bits, so a reader that wrapped round could not pass
// unnoticed.
INSTANTIATE_TEST_SUITE_P(
    Refused, RefusedPageLists,
    testing::Values(Refused{"nothing", ""}, Refused{"page zero", "0"},
                    Refused{"a dash alone", "-"}, Refused{"a range backwards", "5-3"},
                    Refused{"up to zero", "-0"}, Refused{"from zero", "0-3"},
                    Refused{"from three to zero", "3-0"}, Refused{"an empty item", "1,,2"},
                    Refused{"a comma at the end", "1,"}, Refused{"a comma first", ",1"},
                    Refused{"two dashes in a range", "2-3-4"}, Refused{"a double dash", "2--3"},
                    Refused{"a word", "x"}, Refused{"a blank after", "3 "},
                    Refused{"a blank before", " 3"}, Refused{"a plus sign", "+3"},
                    Refused{"a semicolon", "1;2"}, Refused{"past the last page number", "1000000000"},
                    Refused{"twenty digits", "99999999999999999999"}),
    vgtest::ByWhat());

// No page is named, so the highest is 0, a value no parsed list can name since page zero is
// refused.
TEST(PageLists, WithoutAListEveryPage) {
  const vd::PageList every;
  EXPECT_TRUE(every.has(1));
  EXPECT_TRUE(every.has(100000));
  EXPECT_EQ(every.highestNamed(), 0);
}

}  // namespace
