// File helpers of the tests: whole-file reads and writes, the names a folder holds, permission
// bits; with the private temporary folder.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/TempFolder.h"

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// `n` bytes of a fixed pseudo-random sequence (xorshift32 from a non-zero `seed`): a file of no
// format, the same in every run.
inline std::string NoiseBytes(size_t n, uint32_t seed) {
    std::string bytes(n, '\0');
    for (char& b : bytes) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        b = static_cast<char>(seed);
    }
    return bytes;
}

// The names of the entries of a folder (files, links, folders, hidden ones included).
inline std::set<std::string> FolderNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// The permission bits of a file (following a link); 0 when it cannot be read.
inline mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}
