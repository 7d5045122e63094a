// The system clipboard through Qt (QGuiApplication::clipboard()). Use on the GUI thread only,
// after the application object exists. Byte formats travel under their MIME type; plain text as
// Qt's text (text/plain, UTF-8 on this platform).
#pragma once

#include "platform/Clipboard.h"

class QtClipboard : public Clipboard {
public:
    std::vector<std::string> Formats() const override;
    std::optional<std::vector<std::uint8_t>> Data(const std::string& mimeType) const override;
    std::optional<std::wstring> UnicodeText() const override;
    std::optional<std::string> Text8() const override;
    bool SetContent(const ClipboardContent& content) override;
    void Clear() override;
};
