/*
 * Exercises glyphy's bounding boxes: emptying, growing by points, merging and scaling. A cleared
 * box is the starting value, and the tests rely on it counting as empty. Expected values are
 * compared exactly, since the small inputs and factors give exact doubles.
 */
#include <gtest/gtest.h>

#include <glyphy/glyphy.h>

namespace {

glyphy_extents_t box(double x0, double y0, double x1, double y1) { return {x0, y0, x1, y1}; }

TEST(ExtentsTest, ClearAddAndExtend) {
  glyphy_extents_t e;
  glyphy_extents_clear(&e);
  EXPECT_TRUE(glyphy_extents_is_empty(&e));
  glyphy_point_t p{3, -2};
  glyphy_extents_add(&e, &p);
  EXPECT_FALSE(glyphy_extents_is_empty(&e));
  EXPECT_EQ(e.min_x, 3);
  EXPECT_EQ(e.max_x, 3);
  EXPECT_EQ(e.min_y, -2);
  EXPECT_EQ(e.max_y, -2);
  glyphy_point_t q{-1, 5};
  glyphy_extents_add(&e, &q);
  glyphy_extents_t empty;
  glyphy_extents_clear(&empty);
  // Merging an empty box must leave e at -1..3 by -2..5.
  glyphy_extents_extend(&e, &empty);
  EXPECT_EQ(e.min_x, -1);
  EXPECT_EQ(e.max_x, 3);
  EXPECT_EQ(e.min_y, -2);
  EXPECT_EQ(e.max_y, 5);
  glyphy_extents_t far = box(10, 10, 11, 12);
  glyphy_extents_extend(&e, &far);
  EXPECT_EQ(e.max_x, 11);
  EXPECT_EQ(e.max_y, 12);
  EXPECT_EQ(e.min_x, -1);
  // An empty box takes on exactly the bounds of the box merged into it.
  glyphy_extents_extend(&empty, &far);
  EXPECT_EQ(empty.min_x, 10);
  EXPECT_EQ(empty.max_y, 12);
}

struct ScaleCase {
  double sx, sy;
  glyphy_extents_t want;
};

TEST(ExtentsTest, ScaleKeepsMinBelowMax) {
  // A negative factor swaps the ends: x from -2 to 3 times -1 gives 2 and -3, so -3 must become
  // min_x.
  const ScaleCase cases[] = {
      {0.5, 2, box(-1, -2, 1.5, 8)},
      {-1, 1, box(-3, -1, 2, 4)},
      {1, -0.5, box(-2, -2, 3, 0.5)},
  };
  for (const ScaleCase &c : cases) {
    glyphy_extents_t e = box(-2, -1, 3, 4);
    glyphy_extents_scale(&e, c.sx, c.sy);
    EXPECT_EQ(e.min_x, c.want.min_x);
    EXPECT_EQ(e.min_y, c.want.min_y);
    EXPECT_EQ(e.max_x, c.want.max_x);
    EXPECT_EQ(e.max_y, c.want.max_y);
  }
  glyphy_extents_t empty;
  glyphy_extents_clear(&empty);
  glyphy_extents_scale(&empty, -1, 0);
  EXPECT_TRUE(glyphy_extents_is_empty(&empty));
}

}  // namespace
