#pragma once
// The command line shared by the load tools: options come in pairs "--name value", and --help or
// -h anywhere prints the usage instead of running.
#include <cstdio>
#include <string>

/// Prints usage for --help or -h, and refuses an option without its value; the exit code to
/// return at once, or -1 to go on and read the pairs.
inline int CheckLoadArguments(int argc, char** argv, const char* usage) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
    if (argc % 2 == 0) {
        std::fprintf(stderr, "option %s needs a value (try --help)\n", argv[argc - 1]);
        return 2;
    }
    return -1;
}
