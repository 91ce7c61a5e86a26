/*
 * Runs the tool on the arguments after the program name and returns its exit code.
 */
#include "NotaroTool.h"

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const int code = RunNotaroTool(arguments, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
