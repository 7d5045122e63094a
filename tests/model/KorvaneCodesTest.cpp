// The closed code sets of a section: what an editor's value becomes.
#include <gtest/gtest.h>

#include "model/KorvaneCodes.h"

// A value of the set is taken as its code; one outside it (no button checked, -1, a code the
// list does not offer) leaves the current code.
TEST(CodeSet, OrTakesAValueOfTheSetAndKeepsTheCurrentOtherwise) {
    EXPECT_EQ(kSlideDirections.Or(1, SLIDE_LEFT), SLIDE_RIGHT);
    EXPECT_EQ(kSlideDirections.Or(0, SLIDE_RIGHT), SLIDE_LEFT);
    EXPECT_EQ(kSlideDirections.Or(2, SLIDE_RIGHT), SLIDE_RIGHT);
    EXPECT_EQ(kSlideDirections.Or(-1, SLIDE_LEFT), SLIDE_LEFT);
    EXPECT_EQ(kSeismicIntensities.Or(SEISMIC_8_020G, SEISMIC_NONE), SEISMIC_8_020G);
    EXPECT_EQ(kSeismicIntensities.Or(7, SEISMIC_9_040G), SEISMIC_9_040G);
    EXPECT_EQ(kCircleSearchModes.Or(4, SEARCH_ENTRY_EXIT), SEARCH_ENTRY_EXIT);
}
