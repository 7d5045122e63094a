/*
 * Provides the clipboard's shared helpers, an in-process clipboard and the process-wide choice of
 * the active clipboard. HasFormat, SetData and SetUnicodeText are built only on the virtual
 * Formats and SetContent. MemoryClipboard keeps the byte formats apart from the text, which it
 * stores as UTF-8 and converts to wide text when read. SystemClipboard reads an atomic pointer
 * that InstallClipboard swaps, and falls back to a function-local MemoryClipboard.
 */
#include "platform/Clipboard.h"

#include <algorithm>
#include <atomic>

#include "platform/Text.h"

namespace {

constexpr char kPlainText[] = "text/plain";

std::string UpToNul(std::string bytes) {
    const std::size_t nul = bytes.find('\0');
    // Everything from the first NUL on is dropped: "ab\0cd" gives "ab".
    if (nul != std::string::npos) bytes.resize(nul);
    return bytes;
}

std::atomic<Clipboard*> g_installed{nullptr};

}  // namespace

bool Clipboard::HasFormat(const std::string& mimeType) const {
    const std::vector<std::string> present = Formats();
    return std::find(present.begin(), present.end(), mimeType) != present.end();
}

bool Clipboard::SetData(const std::string& mimeType, std::vector<std::uint8_t> bytes) {
    ClipboardContent content;
    content.Add(mimeType, std::move(bytes));
    return SetContent(content);
}

bool Clipboard::SetUnicodeText(const std::wstring& text) {
    ClipboardContent content;
    content.text = text;
    return SetContent(content);
}

std::vector<std::string> MemoryClipboard::Formats() const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : formats_) names.push_back(name);
    // Text is reported as "text/plain" only once, even when a byte format of that name was also
    // placed.
    if (text_ && std::find(names.begin(), names.end(), kPlainText) == names.end())
        names.emplace_back(kPlainText);
    return names;
}

std::optional<std::vector<std::uint8_t>> MemoryClipboard::Data(const std::string& mimeType) const {
    for (const auto& [name, bytes] : formats_)
        if (name == mimeType) return bytes;
    if (mimeType == kPlainText && text_) return std::vector<std::uint8_t>(text_->begin(), text_->end());
    return std::nullopt;
}

std::optional<std::wstring> MemoryClipboard::UnicodeText() const {
    if (!text_) return std::nullopt;
    return WideFromUtf8(UpToNul(*text_));
}

std::optional<std::string> MemoryClipboard::Text8() const {
    if (!text_) return std::nullopt;
    return UpToNul(*text_);
}

bool MemoryClipboard::SetContent(const ClipboardContent& content) {
    // A forced failure returns before anything changes, so the previous content stays and
    // setCount_ does not grow.
    if (failSets_ > 0) {
        --failSets_;
        return false;
    }
    formats_ = content.formats;
    // The text is reset first so that a content without text leaves none from before.
    text_.reset();
    if (content.text) text_ = Utf8FromWide(*content.text);
    ++setCount_;
    return true;
}

void MemoryClipboard::Clear() {
    formats_.clear();
    text_.reset();
    ++clearCount_;
}

void MemoryClipboard::SetText8(std::string bytes) {
    formats_.clear();
    text_ = std::move(bytes);
    ++setCount_;
}

Clipboard& SystemClipboard() {
    static MemoryClipboard fallback;
    Clipboard* installed = g_installed.load();
    return installed ? *installed : fallback;
}

Clipboard* InstallClipboard(Clipboard* clipboard) {
    return g_installed.exchange(clipboard);
}
