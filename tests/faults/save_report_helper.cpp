// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a one-line report to the path given, through the program's own file
// writing, and prints "saved" or the error. Run as another user by the tests.
#include "Error.h"
#include "FileWriter.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: save_report_helper PATH\n";
        return 2;
    }
    try {
        platform::writeFileSafely(argv[1], "new\r\n");
    } catch (const platform::Error& error) {
        std::cout << error.what() << '\n';
        return 1;
    }
    std::cout << "saved\n";
    return 0;
}
