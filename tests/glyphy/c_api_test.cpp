/*
 * Checks that the square fed from C yields five endpoints: the start, three lines and the closing
 * line.
 */
#include <gtest/gtest.h>

extern "C" unsigned glyphy_c_square_endpoints(void);

TEST(CApiTest, SquareFromC) { EXPECT_EQ(glyphy_c_square_endpoints(), 5u); }
