// The options the test run gives the sanitizers (tools/crumbrise.sh) against
// what the sanitizer runtime meets at exit in every test of this build.
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <regex>

// The GL driver's compiler keeps thread-local data in a library loaded at run
// time; where the C library's malloc puts a thread's block of it is chance.
// At 16 bytes past a page start the sanitizer runtime took the chunk header
// before it for a block header of an old C library, and the leak check at
// exit scanned a made-up range and crashed ("Tracer caught signal 11") after
// the test had passed.
TEST(LeakCheck, SurvivesThreadLocalBlocksWhereverTheyLie)
{
    const ProgramRun run = runProgram(std::string(THREADS_WITH_MODULE_TLS) + " " + TLS_MODULE);
    std::smatch landed;
    ASSERT_TRUE(std::regex_search(run.out, landed, std::regex("blocks at the unlucky offset: ([0-9]+)")))
        << run.out << run.err;
    EXPECT_GT(std::stoi(landed[1]), 0) << "no block where the crash was: the case is not tested";
    EXPECT_EQ(run.err.find("LeakSanitizer has encountered a fatal error"), std::string::npos) << run.err;
    EXPECT_EQ(run.exitStatus, 0) << run.err;
}
