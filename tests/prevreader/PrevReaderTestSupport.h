// What the reader's tests share: ZIP archives written with minizip, the reader's export called
// through the built library (libpxfio.so beside the test program, loaded as the program loads
// it), and the XML it returns read back as a tree.
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Library.h"
#include "tests/TempFolder.h"

// One entry of an archive to write.
struct ZipEntry {
    std::string name;
    std::string data;
    uint32_t attributes = 0;  // external file attributes; 0x10 marks a folder
    bool stored = false;      // kept as it is instead of deflated
};

// The DOS folder attribute alone, as ZIP tools on Windows write it, and with a Unix mode in the
// high half (drwxr-xr-x), as the zip tool on Linux writes it.
inline constexpr uint32_t kFolderAttributes = 0x10;
inline constexpr uint32_t kUnixFolderAttributes = (040755u << 16) | 0x10u;

inline void WriteZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr) << path;
    for (const ZipEntry& e : entries) {
        zip_fileinfo info{};
        info.external_fa = e.attributes;
        const int method = e.stored ? 0 : Z_DEFLATED;
        const int level = e.stored ? 0 : Z_DEFAULT_COMPRESSION;
        ASSERT_EQ(zipOpenNewFileInZip64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, level, 0),
                  ZIP_OK);
        if (!e.data.empty()) {
            ASSERT_EQ(zipWriteInFileInZip(zip, e.data.data(), static_cast<unsigned>(e.data.size())), ZIP_OK);
        }
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// The export as the program calls it.
using OpenPrevFileFn = bool(const char*, const char*, std::stringstream*);

// OpenPrevFile of the built library, loaded once for the test program.
inline OpenPrevFileFn* PrevReaderExport() {
    static const Library reader = Library::LoadBeside("libpxfio.so");
    return reader.Function<OpenPrevFileFn>("OpenPrevFile");
}

// What a conversion gave: its result and the stream's text.
struct Converted {
    bool ok = false;
    std::string xml;
};

// `archive` converted through the export with the entry name the program passes.
inline Converted ConvertArchive(const std::filesystem::path& archive, const char* entryName = "data.in") {
    OpenPrevFileFn* open = PrevReaderExport();
    if (!open) {
        ADD_FAILURE() << "libpxfio.so or its OpenPrevFile is not beside the test program";
        return {};
    }
    std::stringstream out;
    Converted c;
    c.ok = open(archive.c_str(), entryName, &out);
    c.xml = out.str();
    return c;
}

// An old text as the entry "data.in" of a fresh archive, converted.
inline Converted ConvertText(const std::string& text) {
    TempFolder dir("korvane-prev");
    const std::filesystem::path archive = dir / "old.kvan";
    WriteZip(archive, {{"data.in", text}});
    return ConvertArchive(archive);
}

// `text` with the first `from` replaced by `to`; a test failure when `from` is not there.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

using boost::property_tree::ptree;

inline ptree ParseXml(const std::string& xml) {
    std::istringstream in(xml);
    ptree tree;
    boost::property_tree::read_xml(in, tree);
    return tree;
}

// The text at a '.'-separated path ("<xmlattr>" for attributes); "(missing)" when there is none.
inline std::string At(const ptree& tree, const std::string& path) {
    const auto node = tree.get_child_optional(ptree::path_type(path, '.'));
    return node ? node->data() : std::string("(missing)");
}

// The children of the element at `path` named `name`, in document order.
inline std::vector<ptree> Children(const ptree& tree, const std::string& path, const std::string& name) {
    std::vector<ptree> found;
    const auto node = tree.get_child_optional(ptree::path_type(path, '.'));
    if (!node) return found;
    for (const auto& [n, child] : *node)
        if (n == name) found.push_back(child);
    return found;
}
