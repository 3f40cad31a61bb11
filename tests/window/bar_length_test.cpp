// The progress bar's length on its track, as both toolkits draw it, and
// which changes of the values call for a repaint.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "window/bar_length.h"

namespace brv::test {
namespace {

using window::BarLength;

TEST(BarLengthTest, TheBarIsThePositionsShareOfTheMaximumWithinTheTrack) {
  struct Case {
    std::int64_t maximum, position;
    int track, width;
  };
  const std::int64_t huge = std::int64_t{1} << 40;  // a file of a terabyte
  for (const Case& c : std::vector<Case>{{0, 10, 288, 0},
                                         {100, 0, 288, 0},
                                         {100, 50, 288, 144},
                                         {100, 99, 288, 285},  // rounded down
                                         {100, 100, 288, 288},
                                         {100, 250, 288, 288},
                                         {huge, huge / 4, 288, 72},
                                         {8'000'000'000LL, 4'000'000'000LL, 100, 50},
                                         {100, -5, 288, 0},
                                         {-100, 50, 288, 0},
                                         {100, 50, 0, 0}}) {
    BarLength length;
    length.SetMaximum(c.maximum, c.track);
    length.SetPosition(c.position, c.track);
    EXPECT_EQ(length.Width(c.track), c.width) << c.position << " of " << c.maximum << " on " << c.track;
    EXPECT_GE(length.Maximum(), 0);
    EXPECT_GE(length.Position(), 0);
  }
}

TEST(BarLengthTest, ANewValueCallsForARepaintOnlyWhenTheDrawnWidthChanges) {
  BarLength length;  // a maximum of 100 and an empty bar at first
  EXPECT_EQ(length.Maximum(), 100);
  EXPECT_EQ(length.Position(), 0);
  EXPECT_FALSE(length.SetMaximum(1000, 100));
  EXPECT_FALSE(length.SetPosition(9, 100)) << "less than a pixel";
  EXPECT_TRUE(length.SetPosition(10, 100));
  EXPECT_EQ(length.Position(), 10);
  EXPECT_FALSE(length.SetPosition(19, 100));
  EXPECT_TRUE(length.SetMaximum(100, 100)) << "the same position is a larger share";
  EXPECT_EQ(length.Width(100), 19);
  EXPECT_TRUE(length.SetMaximum(0, 100));
  EXPECT_EQ(length.Width(100), 0);
  EXPECT_FALSE(length.SetPosition(-3, 100));
  EXPECT_EQ(length.Position(), 0);
}

}  // namespace
}  // namespace brv::test
