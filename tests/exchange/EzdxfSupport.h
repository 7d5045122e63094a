// DXF files read by ezdxf (Debian's python3-ezdxf), an independent reader whose audit checks the
// structure, through tests/exchange/describe_dxf.py.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Text.h"

// What describe_dxf.py prints of `file`; an empty list (and a failure saying why) when ezdxf
// refuses the file or its audit finds errors.
inline std::vector<std::string> DescribeWithEzdxf(const std::filesystem::path& file) {
    const std::string script = std::string(KORVANE_EXCHANGE_TEST_DIR) + "/describe_dxf.py";
    const std::string command =
        std::string("'") + KORVANE_PYTHON3 + "' '" + script + "' '" + file.string() + "' 2>&1";
    std::vector<std::string> lines;
    std::string all;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) all += buffer;
        const int status = ::pclose(pipe);
        if (status != 0) {
            ADD_FAILURE() << "ezdxf refused the file (scripts/setup installs python3-ezdxf): " << command << "\n"
                          << all;
            return {};
        }
    } else {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    std::stringstream in(all);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Compares one described line with the expected one: words equal, numbers within 1e-6 (the
// file's six decimals).
inline void ExpectLine(const std::string& got, const std::string& want) {
    SCOPED_TRACE("got:  " + got + "\nwant: " + want);
    std::stringstream g(got), w(want);
    std::string a, b;
    while (w >> b) {
        ASSERT_TRUE(g >> a);
        double x = 0, y = 0;
        if (ParseDouble(b, y) && ParseDouble(a, x))
            EXPECT_NEAR(x, y, 1e-6);
        else
            EXPECT_EQ(a, b);
    }
    EXPECT_FALSE(g >> a) << "more than expected";
}
