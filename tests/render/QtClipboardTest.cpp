// The Qt clipboard back end on the offscreen platform: formats, text and emptying as the program's
// readers see them.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <string>
#include <vector>

#include "platform/ClipboardFormats.h"
#include "platform/QtClipboard.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(QtClipboard, ByteFormatsAndTextRoundTrip) {
    QtClipboard clip;
    ClipboardContent content;
    // Bytes of a binary stream, NUL and high bytes included: nothing may be cut or recoded.
    const std::vector<std::uint8_t> stream = {0x1e, 0, 0, 0, 0xff, 0xfe, 0xff, 0x05, 0x31, 0};
    content.Add(kKorvaneDrawMime, stream).Add(kDxfMime, Bytes("0\r\nEOF\r\n"));
    content.text = L"<entities version=\"1.02\">土层</entities>";
    ASSERT_TRUE(clip.SetContent(content));

    EXPECT_TRUE(clip.HasFormat(kKorvaneDrawMime));
    EXPECT_EQ(clip.Data(kKorvaneDrawMime), stream);
    EXPECT_EQ(clip.Data(kDxfMime), Bytes("0\r\nEOF\r\n"));
    EXPECT_EQ(clip.UnicodeText(), std::wstring(L"<entities version=\"1.02\">土层</entities>"));
    EXPECT_EQ(clip.Text8(), std::string("<entities version=\"1.02\">\xe5\x9c\x9f\xe5\xb1\x82</entities>"));
    EXPECT_FALSE(clip.Data(kKorvaneDataMime).has_value());

    clip.Clear();
    EXPECT_FALSE(clip.HasFormat(kKorvaneDrawMime));
    EXPECT_FALSE(clip.UnicodeText().has_value());
}

TEST(QtClipboard, ReadsWhatAnotherWriterOfTheApplicationPlaced) {
    // Another program's copy arrives through QClipboard, not through our writer.
    auto* foreign = new QMimeData;
    foreign->setData(QStringLiteral("text/uri-list"), QByteArray("file:///tmp/a%20b.dxf\r\n"));
    QGuiApplication::clipboard()->setMimeData(foreign);
    QtClipboard clip;
    EXPECT_EQ(clip.Data(kUriListMime), Bytes("file:///tmp/a%20b.dxf\r\n"));
    // Qt offers a URL list as text too; for the program it is no text to paste.
    EXPECT_FALSE(clip.Text8().has_value());
    EXPECT_FALSE(clip.UnicodeText().has_value());

    QGuiApplication::clipboard()->setText(QStringLiteral("plain"));
    EXPECT_EQ(clip.Text8(), std::string("plain"));
    EXPECT_FALSE(clip.HasFormat(kUriListMime));  // a new copy replaced the old one
}

}  // namespace
