// Helpers of the container tests: running the zip and unzip tools on the files they make.
#pragma once

#include <stdio.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "xfio/xfio.h"

// Entry texts as a document writes them: XML with tabs and Chinese texts.
inline const std::string kDataXml =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Korvane fileVer=\"33\">\n\t<Status displayStatus=\"2001\" "
    "calculateStatus=\"1011\" saveTime=\"2025-03-04/05:06:07\"/>\n\t<SoilList><Soil name=\"粉质黏土\"/></SoilList>\n"
    "</Korvane>\n";
inline const std::string kResultXml =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Result>\n\t<Fs>1.234</Fs>\n</Result>\n";

// Printable text that deflate cannot squeeze to nothing, so entries span many compressed blocks.
inline std::string VariedText(std::size_t n, std::uint32_t seed = 1) {
    std::string s(n, ' ');
    for (char& c : s) {
        seed = seed * 1664525u + 1013904223u;  // a linear congruential generator
        c = static_cast<char>(' ' + (seed >> 24) % 95);
    }
    return s;
}

struct ToolRun {
    int status = -1;     // exit status of the command, -1 when it did not end normally
    std::string output;  // what it wrote to stdout
};

// The text as one single-quoted shell word.
inline std::string ShellWord(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command in a UTF-8 locale (unzip would otherwise show UTF-8 entry names in
// another code page).
inline ToolRun RunTool(const std::string& command) {
    ToolRun run;
    FILE* pipe = ::popen(("export LC_ALL=C.UTF-8; " + command).c_str(), "r");
    if (!pipe) return run;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int rc = ::pclose(pipe);
    run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return run;
}

// `unzip -p`: the entry's bytes as the tool extracts them.
inline std::string UnzipEntry(const std::filesystem::path& container, const std::string& entry) {
    return RunTool("unzip -p " + ShellWord(container.string()) + " " + ShellWord(entry)).output;
}

// `unzip -Z1`: the entry names, one a line, in their order in the container.
inline std::string UnzipNames(const std::filesystem::path& container) {
    return RunTool("unzip -Z1 " + ShellWord(container.string())).output;
}

// `unzip -t`: exit status 0 when every entry tests OK.
inline int UnzipTest(const std::filesystem::path& container) {
    return RunTool("unzip -tq " + ShellWord(container.string()) + " >/dev/null 2>&1").status;
}

// OpenFileXML into a fresh stream; the text read, or "<refused>".
inline std::string OpenEntry(const std::filesystem::path& container, const char* entry) {
    std::stringstream stream;
    if (!OpenFileXML(container.c_str(), entry, &stream)) return "<refused>";
    return stream.str();
}

inline bool SaveText(const std::filesystem::path& container, const char* entry, const std::string& text,
                      bool createNew) {
    std::stringstream stream;
    stream << text;
    return SaveFileXML(container.c_str(), entry, &stream, createNew);
}
