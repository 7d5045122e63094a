// Our desktop ids taken out of a user's mimeapps.list, every other byte kept.
#include <gtest/gtest.h>

#include "platform/AssociationNames.h"
#include "unlinker/UnregisterFileType.h"

// The cases show how ids are matched: as whole names after trimming blanks, in any section and
// under any key, but only on lines after a section header; comments and blank lines stay as they
// are.
TEST(RemoveDesktopIds, TakesOutOnlyOurIds) {
    struct Case { const char* name; const char* before; const char* after; };
    // A line left with no id goes entirely. A line that keeps ids is rebuilt from the remaining
    // trimmed ids joined by ';', keeping the key's text before '=' and a trailing ';' only if the
    // old value had one, e.g. "a = X ; other" becomes "a =other". A line without our ids stays
    // byte for byte, ';;' included.
    const Case cases[] = {
        {"our default: the line goes",
         "[Default Applications]\napplication/x-korvane=Korvane.File.30.desktop\ntext/plain=gedit.desktop\n",
         "[Default Applications]\ntext/plain=gedit.desktop\n"},
        {"both of our ids on one line, any section",
         "[Added Associations]\napplication/x-korvane=Korvane.Document.desktop;Korvane.File.30.desktop;\n",
         "[Added Associations]\n"},
        {"another program's id on our line stays, with the list's trailing ';'",
         "[Added Associations]\napplication/x-korvane=Korvane.File.30.desktop;org.example.Viewer.desktop;\n",
         "[Added Associations]\napplication/x-korvane=org.example.Viewer.desktop;\n"},
        {"other ids keep their order, no ';' added",
         "[Removed Associations]\ntext/x-a=a.desktop;Korvane.File.30.desktop;b.desktop\n",
         "[Removed Associations]\ntext/x-a=a.desktop;b.desktop\n"},
        {"our id under another type's key",
         "[Default Applications]\ntext/x-kvan-notes=Korvane.File.30.desktop\n",
         "[Default Applications]\n"},
        {"blanks around '=' and the ids",
         "[Default Applications]\napplication/x-korvane = Korvane.File.30.desktop ; other.desktop\n",
         "[Default Applications]\napplication/x-korvane =other.desktop\n"},
        {"names that only contain ours stay",
         "[Default Applications]\na/b=MyKorvane.File.30.desktop;Korvane.File.30.desktop.bak\n",
         "[Default Applications]\na/b=MyKorvane.File.30.desktop;Korvane.File.30.desktop.bak\n"},
        {"before any section, comments and blank lines stay",
         "x=Korvane.File.30.desktop\n# application/x-korvane=Korvane.File.30.desktop\n\n[Default Applications]\n",
         "x=Korvane.File.30.desktop\n# application/x-korvane=Korvane.File.30.desktop\n\n[Default Applications]\n"},
        {"CRLF line ends kept",
         "[Default Applications]\r\na/b=Korvane.File.30.desktop;c.desktop\r\nd/e=f.desktop\r\n",
         "[Default Applications]\r\na/b=c.desktop\r\nd/e=f.desktop\r\n"},
        {"a last line without its newline",
         "[Default Applications]\nd/e=f.desktop\na/b=c.desktop;Korvane.File.30.desktop",
         "[Default Applications]\nd/e=f.desktop\na/b=c.desktop"},
        {"a line that is not ours stays byte for byte",
         "[Default Applications]\nd/e = f.desktop;;g.desktop ;\n",
         "[Default Applications]\nd/e = f.desktop;;g.desktop ;\n"},
        {"empty text", "", ""},
    };
    // Each case runs on its own literal, and the trace names the case in any failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact string equality, so a changed line end, blank or separator in any case fails;
        // empty input must give empty output.
        EXPECT_EQ(RemoveDesktopIds(c.before, association::kDesktopIds), c.after);
    }
}
