// The system clipboard as the program uses it.
//
// The clipboard holds one content at a time: byte formats named by their MIME type
// ("application/x-korvane-data", "image/vnd.dxf", "text/uri-list", ...) and, optionally, plain
// text. Writers replace the whole content in one step (SetContent), the way a copy command
// does; readers ask for a format or the text and get nothing when it is not there.
//
// Text comes in two forms. UnicodeText() is the text as characters. Text8() is the text as the
// 8-bit bytes a program placed (on this platform UTF-8), cut at the first NUL byte, which is what
// readers of an 8-bit text expect. Either form is derived from the other when only one was placed.
//
// Which clipboard is "the" clipboard is chosen at start: the desktop program installs the Qt one,
// tests install an in-memory one (MemoryClipboard) or none (the built-in in-memory default).
// The Qt one must be used on the GUI thread only, so every user of SystemClipboard() calls it
// there. No member throws, except std::bad_alloc.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A complete clipboard content, built before it is placed.
struct ClipboardContent {
    // Byte formats by MIME type, in the order they are offered.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> formats;
    // Plain text; none when empty.
    std::optional<std::wstring> text;

    ClipboardContent& Add(std::string mimeType, std::vector<std::uint8_t> bytes) {
        formats.emplace_back(std::move(mimeType), std::move(bytes));
        return *this;
    }
};

class Clipboard {
public:
    virtual ~Clipboard() = default;

    // The MIME types of the byte formats present (plain text is reported as "text/plain" when
    // present). Empty when the clipboard is empty.
    virtual std::vector<std::string> Formats() const = 0;
    // The bytes of a format, nothing when absent.
    virtual std::optional<std::vector<std::uint8_t>> Data(const std::string& mimeType) const = 0;
    // The plain text, nothing when the clipboard holds no text.
    virtual std::optional<std::wstring> UnicodeText() const = 0;
    // The plain text's bytes up to the first NUL byte, nothing when there is no text.
    virtual std::optional<std::string> Text8() const = 0;
    // Replaces everything on the clipboard with `content`. False when the content could not be
    // placed (the clipboard is then as before or empty, never partly written).
    virtual bool SetContent(const ClipboardContent& content) = 0;
    // Empties the clipboard.
    virtual void Clear() = 0;

    bool HasFormat(const std::string& mimeType) const;
    // Replaces the content with one byte format.
    bool SetData(const std::string& mimeType, std::vector<std::uint8_t> bytes);
    // Replaces the content with plain text.
    bool SetUnicodeText(const std::wstring& text);
};

// A clipboard of this process only: the default one, and the one engine tests use.
class MemoryClipboard : public Clipboard {
public:
    std::vector<std::string> Formats() const override;
    std::optional<std::vector<std::uint8_t>> Data(const std::string& mimeType) const override;
    std::optional<std::wstring> UnicodeText() const override;
    std::optional<std::string> Text8() const override;
    bool SetContent(const ClipboardContent& content) override;
    void Clear() override;

    // Places 8-bit text bytes as they are (what another program may have put there).
    void SetText8(std::string bytes);
    // For tests: the next `n` SetContent calls fail and change nothing.
    void FailNextSets(int n) { failSets_ = n; }
    // For tests: how many times the content was replaced or cleared.
    int SetCount() const { return setCount_; }
    int ClearCount() const { return clearCount_; }

private:
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> formats_;
    std::optional<std::string> text_;  // UTF-8 bytes as placed
    int failSets_ = 0;
    int setCount_ = 0;
    int clearCount_ = 0;
};

// The clipboard the program's code uses: the installed one, else a process-wide MemoryClipboard.
Clipboard& SystemClipboard();
// Makes `clipboard` (not owned; it must outlive its installation) the system clipboard and returns
// the one installed before (nullptr for the built-in default). nullptr restores the default.
Clipboard* InstallClipboard(Clipboard* clipboard);

// Installs a clipboard for the life of a scope (tests).
class ScopedClipboard {
public:
    explicit ScopedClipboard(Clipboard& clipboard) : previous_(InstallClipboard(&clipboard)) {}
    ~ScopedClipboard() { InstallClipboard(previous_); }
    ScopedClipboard(const ScopedClipboard&) = delete;
    ScopedClipboard& operator=(const ScopedClipboard&) = delete;

private:
    Clipboard* previous_;
};
