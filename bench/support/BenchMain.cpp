// SPDX-License-Identifier: GPL-3.0-or-later
// main() for the in-process benchmarks: the application object for the whole
// run as in the program, dialogs answered at once, a clipboard that does
// nothing, and a clock moved by hand. Exits non-zero when a case could not
// do its work, so a smoke run notices cases that no longer measure anything.
#include "BenchSupport.h"

#include "TestSwitches.h"
#include "platform/Application.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The console report, noting every case that ended in an error.
class ErrorNotingReporter final : public benchmark::ConsoleReporter {
public:
    using benchmark::ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred)
                ++errors;
        benchmark::ConsoleReporter::ReportRuns(runs);
    }

    int errors = 0;
};

// Takes this program's own options off the command line, leaving the rest
// to Google Benchmark.
void takeOwnOptions(int& argc, char** argv)
{
    constexpr const char soak[] = "--soak_ticks=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], soak, sizeof soak - 1) == 0)
            bench::soakTicks = std::atoll(argv[i] + sizeof soak - 1);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    takeOwnOptions(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    int status = 0;
    {
        platform::Application application;
        application.setTitle("Tastorun");
        platform::setTimersDrivenByHand(true);
        platform::setDialogHost(std::make_unique<bench::QuietDialogs>());
        platform::setClipboardBackend(std::make_unique<bench::NullClipboard>());

        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 2;
        ErrorNotingReporter reporter(isatty(STDOUT_FILENO) != 0
                                         ? benchmark::ConsoleReporter::OO_ColorTabular
                                         : benchmark::ConsoleReporter::OO_Tabular);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        bench::MainWindow::destroy();
        if (reporter.errors != 0) {
            std::fprintf(stderr, "%d case(s) could not do their work\n", reporter.errors);
            status = 1;
        }
    }
    return status;
}
