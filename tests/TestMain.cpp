// Test entry of the programs that run without Qt (platform core, model, analysis): started as the
// programs start (a file-size limit fails a write), and a private settings folder exists before
// any test builds a model object.
#include <gtest/gtest.h>

#include "platform/FileSizeSignal.h"
#include "tests/TempFolder.h"

int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
    ::testing::InitGoogleTest(&argc, argv);
    const TestConfigHome home;  // no folder: the program ends here, before any test runs
    return RUN_ALL_TESTS();
}
