// kvanpack: packs entry texts into a ".kvan" document container; the build uses it to turn the
// sample sections ("data.xml" texts) into documents.
//
//     kvanpack OUT.kvan ENTRY=FILE [ENTRY=FILE ...]
//
// Each FILE becomes the entry ENTRY, byte for byte, in the order given. An entry whose name ends
// in ".xml" must hold well-formed XML: a broken sample fails the build instead of a test later.
// Exit status 0 when OUT has been written whole; otherwise 1 with the reason on stderr and OUT as
// it was (a file-size limit included: the write fails, the program does not end half-way).
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FileSizeSignal.h"
#include "xfio/xfio.h"

namespace {

int Fail(const std::string& why) {
    std::cerr << "kvanpack: " << why << '\n';
    return 1;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
    if (argc < 3) return Fail("usage: kvanpack OUT.kvan ENTRY=FILE [ENTRY=FILE ...]");
    std::vector<xfio::SaveEntry> entries;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t eq = arg.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == arg.size())
            return Fail("not ENTRY=FILE: " + arg);
        const std::string name = arg.substr(0, eq);
        const std::string file = arg.substr(eq + 1);
        std::ifstream in(file, std::ios::binary);
        if (!in) return Fail("cannot read " + file);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad()) return Fail("cannot read " + file);
        if (EndsWith(name, ".xml")) {
            try {
                std::istringstream xml(text);
                boost::property_tree::ptree tree;
                boost::property_tree::read_xml(xml, tree);
            } catch (const std::exception& e) {
                return Fail(file + " is not well-formed XML: " + e.what());
            }
        }
        entries.push_back(xfio::SaveEntry::Text(name, std::move(text)));
    }
    const xfio::SaveResult saved = xfio::SaveFileEntries(argv[1], entries);
    if (!saved.ok) return Fail(std::string(argv[1]) + ": " + saved.reason);
    return 0;
}
