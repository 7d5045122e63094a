// The result drawing export's files, clipboard texts and output lines (CMySlide::ExportDrawing,
// CMySlide::CopyDrawingToClipboard, CResultData::CopyEntitiesXml, CCadData::WriteCadClipboard).
#pragma once

#include <filesystem>
#include <string>

// The DXF file of the direct road, in kDrawingFolderName of the user's cache folder
// (XdgCacheHome()). Every export writes the same file, replacing the one before.
inline constexpr char kDrawingFileName[] = "S$0714tmp.dxf";
inline constexpr char kDrawingFolderName[] = "Korvane";

// The file's full path: $XDG_CACHE_HOME (or ~/.cache)/Korvane/S$0714tmp.dxf.
std::filesystem::path DrawingFilePath();

// Places `text` alone on the system clipboard as its text (whatever the clipboard held goes).
// True when placed.
bool CopyTextToClipboard(const std::wstring& text);

// The "text/uri-list" of one local file: "file://" and the path, every byte but the unreserved
// characters of a URI and "/" percent-escaped, and CR LF.
std::string FileUriList(const std::filesystem::path& path);

inline constexpr const wchar_t* kDrawingExported = L">>图形已导出";
inline constexpr const wchar_t* kDrawingCopied = L">>图形已复制";
// With the reason the file could not be written ("%s").
inline constexpr const wchar_t* kDrawingFileFailed = L">>错误：图形文件写入失败：%s";
inline constexpr const wchar_t* kDrawingClipboardFailed = L">>错误：无法将图形放到剪贴板";
