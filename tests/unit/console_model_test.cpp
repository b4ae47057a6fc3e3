#include <gtest/gtest.h>

#include "console/console.h"
#include "console/scripted_backend.h"

namespace {

TEST(ConsoleModel, WritingAtTheBottomRightCornerScrollsTheWindow) {
  vt::Console con;
  con.setMode(25);
  con.gotoXY(80, 25);
  con.write('X');
  EXPECT_EQ(con.cell(80, 24).ch, 'X');
  EXPECT_EQ(con.whereY(), 25);
  EXPECT_EQ(con.whereX(), 1);
}

}  // namespace
