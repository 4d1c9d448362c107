#pragma once
// Runs a program as a shell command and keeps its exit status and both output streams.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

// A shell command run to its end with no input: its exit status (-1 when a
// signal ended it) and what it wrote to each stream.
struct ProgramRun {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

inline ProgramRun runProgram(const std::string& command)
{
    ProgramRun run;
    char errPath[] = "/tmp/crumbrise-stderr-XXXXXX";
    const int errFile = mkstemp(errPath);
    FILE* pipe = popen((command + " 2>" + errPath + " </dev/null").c_str(), "r");
    if (errFile < 0 || pipe == nullptr)
        return run;
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, read);
    const int status = pclose(pipe);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errPath);
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    close(errFile);
    unlink(errPath);
    return run;
}
