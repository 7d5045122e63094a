// The in-memory clipboard and the choice of the system clipboard: what readers get back of what
// writers placed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/ClipboardFormats.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// SetContent places every added format plus the text in one step; Formats lists the added formats
// in the order they were added, then the text as "text/plain".
TEST(MemoryClipboard, ContentIsReplacedWholeNeverMerged) {
    MemoryClipboard clip;
    ClipboardContent first;
    first.Add(kDxfMime, Bytes("0\nEOF\n")).Add(kUriListMime, Bytes("file:///a.dxf\r\n"));
    first.text = L"<entities/>";
    ASSERT_TRUE(clip.SetContent(first));
    EXPECT_EQ(clip.Formats(), (std::vector<std::string>{kDxfMime, kUriListMime, "text/plain"}));
    EXPECT_EQ(clip.Data(kUriListMime), Bytes("file:///a.dxf\r\n"));

    // A second copy leaves nothing of the first behind: a stale text would be pasted as new.
    ASSERT_TRUE(clip.SetData(kKorvaneDrawMime, Bytes("\x1e\0\0\0")));
    // A single SetData replaces the whole content, so the DXF, URI list and both text forms from
    // the earlier placement are all gone.
    EXPECT_EQ(clip.Formats(), std::vector<std::string>{kKorvaneDrawMime});
    EXPECT_FALSE(clip.HasFormat(kDxfMime));
    EXPECT_FALSE(clip.UnicodeText().has_value());
    EXPECT_FALSE(clip.Text8().has_value());

    clip.Clear();
    EXPECT_TRUE(clip.Formats().empty());
    EXPECT_FALSE(clip.Data(kKorvaneDrawMime).has_value());
}

// Each case places 8-bit bytes and reads them back both ways; the Unicode read decodes them as
// UTF-8, so e5 9c 9f gives 土, and both reads stop at an embedded NUL.
TEST(MemoryClipboard, TextReadsInBothFormsUpToTheFirstNul) {
    struct Case {
        const char* name;
        std::string placed8;            // 8-bit bytes placed by another program
        std::string expect8;
        std::wstring expectUnicode;
    };
    const Case cases[] = {
        {"ascii", "<entities/>", "<entities/>", L"<entities/>"},
        {"utf-8 Chinese", "\xe5\x9c\x9f", "\xe5\x9c\x9f", L"土"},
        {"cut at NUL", std::string("ab\0cd", 5), "ab", L"ab"},
        {"empty", "", "", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryClipboard clip;
        clip.SetText8(c.placed8);
        EXPECT_EQ(clip.Text8(), c.expect8);
        EXPECT_EQ(clip.UnicodeText(), c.expectUnicode);
    }
    MemoryClipboard clip;
    // Going the other way, each of these five Chinese characters becomes three UTF-8 bytes, giving
    // 15 bytes in the 8-bit read.
    ASSERT_TRUE(clip.SetUnicodeText(L"剩余下滑力"));
    EXPECT_EQ(clip.Text8(), std::string("\xe5\x89\xa9\xe4\xbd\x99\xe4\xb8\x8b\xe6\xbb\x91\xe5\x8a\x9b"));
}

TEST(MemoryClipboard, AFailedPlacementChangesNothing) {
    MemoryClipboard clip;
    ASSERT_TRUE(clip.SetUnicodeText(L"kept"));
    // Only the next placement fails, and it must leave the earlier text in place; the retry right
    // after succeeds.
    clip.FailNextSets(1);
    EXPECT_FALSE(clip.SetData(kKorvaneDataMime, Bytes("x")));
    EXPECT_EQ(clip.UnicodeText(), std::wstring(L"kept"));
    EXPECT_TRUE(clip.SetData(kKorvaneDataMime, Bytes("x")));
    EXPECT_EQ(clip.SetCount(), 2);
}

// ScopedClipboard makes its clipboard the one SystemClipboard returns while it lives, and on
// leaving its scope restores whichever was active before, so nested scopes unwind back to the
// outer one and then to the built-in one.
TEST(SystemClipboard, InstalledClipboardServesUntilItsScopeEnds) {
    Clipboard& builtIn = SystemClipboard();
    MemoryClipboard outer, inner;
    {
        ScopedClipboard a(outer);
        EXPECT_EQ(&SystemClipboard(), &outer);
        {
            ScopedClipboard b(inner);
            EXPECT_EQ(&SystemClipboard(), &inner);
        }
        EXPECT_EQ(&SystemClipboard(), &outer);
    }
    EXPECT_EQ(&SystemClipboard(), &builtIn);
}

}  // namespace
