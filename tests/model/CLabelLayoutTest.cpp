// Labels of one drawing kept apart: a later label that would cover an earlier one rises above it.
// Sizes from the recording graphics' stand-in font: Arial 12 pt is 16 pixels to the em, a Latin
// character half an em wide and a line 1.15 em high, so "60kN/m" is 48 by 18.4 pixels.
#include "model/CLabelLayout.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/RecordingGraphics.h"

namespace {

const Font kFont(L"Arial", 12.0f);
constexpr float kLine = 18.4f;
const StringFormat kAboveCentred{StringAlignment::Center, StringAlignment::Far};
const StringFormat kTopLeft{StringAlignment::Near, StringAlignment::Near};

TEST(CLabelLayout, BoxFollowsTheAlignment) {
    RecordingGraphics g;
    struct Case {
        const char* name;
        StringFormat format;
        RectF box;
    };
    const Case cases[] = {
        {"near, near", kTopLeft, {100, 50, 48, kLine}},
        {"centre, far", kAboveCentred, {76, 50 - kLine, 48, kLine}},
        {"far, centre", {StringAlignment::Far, StringAlignment::Center}, {52, 50 - kLine / 2, 48, kLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RectF box = CLabelLayout::TextBox(g, L"60kN/m", kFont, {100, 50}, c.format);
        EXPECT_FLOAT_EQ(box.x, c.box.x);
        EXPECT_FLOAT_EQ(box.y, c.box.y);
        EXPECT_FLOAT_EQ(box.width, c.box.width);
        EXPECT_FLOAT_EQ(box.height, c.box.height);
    }
}

// Each case places "60kN/m" above (100, 100) first, then the labels listed; the expected y is
// where the last one is drawn.
TEST(CLabelLayout, LaterLabelsRiseAboveEarlierOnes) {
    struct Label {
        PointF at;
        const wchar_t* text;
    };
    struct Case {
        const char* name;
        std::vector<Label> then;
        float lastY;
    };
    // The first box spans x 76..124, y 81.6..100.
    const Case cases[] = {
        {"apart sideways: stays", {{{200, 100}, L"25kPa"}}, 100},
        {"touching edges only: stays", {{{144, 100}, L"25kPa"}}, 100},  // 124..164
        {"overlapping: just above", {{{110, 105}, L"25kPa"}}, 100 - kLine - CLabelLayout::kGap},
        {"third on the same spot: above both",
         {{{100, 100}, L"25kPa"}, {{100, 100}, L"12kPa"}},
         100 - 2 * (kLine + CLabelLayout::kGap)},
        // Rising above the first puts it onto one placed higher up beside it: it rises again.
        {"cleared one, met the next",
         {{{150, 81}, L"25kPa"}, {{115, 100}, L"12kPa"}},  // 130..170 by 62.6..81, clear of the first
         81 - kLine - CLabelLayout::kGap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingGraphics g;
        CLabelLayout layout;
        const PointF first = layout.Place(g, L"60kN/m", kFont, {100, 100}, kAboveCentred);
        EXPECT_EQ(first.y, 100.0f);
        PointF last{};
        for (const Label& l : c.then) last = layout.Place(g, l.text, kFont, l.at, kAboveCentred);
        EXPECT_FLOAT_EQ(last.x, c.then.back().at.x);  // never sideways
        EXPECT_NEAR(last.y, c.lastY, 1e-4);
        // Whatever moved, no two kept boxes overlap.
        const std::vector<RectF>& boxes = layout.Boxes();
        ASSERT_EQ(boxes.size(), c.then.size() + 1);
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(CLabelLayout::Overlap(boxes[i], boxes[j])) << i << j;
    }
}

}  // namespace
