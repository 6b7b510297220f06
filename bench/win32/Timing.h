// SPDX-License-Identifier: GPL-3.0-or-later
// A small timing harness for the Windows program's in-process cases: each
// case and its reference are timed in turns, repetition by repetition, so
// that both share whatever else the machine (and Wine) was doing; each
// repetition is the wall time of a batch of calls over the batch. The
// median and the spread of the repetitions go out as JSON.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench::win32 {

class Timing {
public:
    struct Case {
        std::string name;
        int batch = 1;                 // calls timed together
        std::function<void()> once;    // what is timed
        std::function<void()> before;  // before each batch, not timed
        std::function<void()> after;   // after each batch, not timed
        std::vector<double> seconds;   // per call, one a repetition
    };

    explicit Timing(int repetitions) : repetitions_(std::max(repetitions, 1))
    {
        LARGE_INTEGER frequency{};
        QueryPerformanceFrequency(&frequency);
        ticksPerSecond_ = static_cast<double>(frequency.QuadPart);
    }

    // Times the cases of one group in turns: case, reference, case, ...
    // with the order reversed every other repetition.
    void group(std::vector<Case> cases)
    {
        for (Case& timed : cases) // one untimed batch each: caches, first allocations
            runBatch(timed);
        for (int repetition = 0; repetition < repetitions_; ++repetition) {
            for (std::size_t i = 0; i < cases.size(); ++i) {
                Case& timed = cases[repetition % 2 == 0 ? i : cases.size() - 1 - i];
                timed.seconds.push_back(runBatch(timed));
            }
        }
        for (Case& timed : cases)
            done_.push_back(std::move(timed));
    }

    void fail(const std::string& what) { errors_.push_back(what); }
    bool failed() const { return !errors_.empty(); }

    // {"cases": {name: {"median": s, "spread": s, "repetitions": n}}, "errors": [...]}
    std::string json() const
    {
        std::string out = "{\n  \"cases\": {";
        const char* separator = "\n";
        for (const Case& timed : done_) {
            char line[512];
            std::snprintf(line, sizeof line,
                          "%s    \"%s\": {\"median\": %.9g, \"spread\": %.9g, \"repetitions\": %zu}",
                          separator, timed.name.c_str(), median(timed.seconds), spread(timed.seconds),
                          timed.seconds.size());
            out += line;
            separator = ",\n";
        }
        out += "\n  },\n  \"errors\": [";
        separator = "";
        for (const std::string& error : errors_) {
            out += separator;
            out += '"';
            for (const char c : error)
                if (c != '"' && c != '\\')
                    out += c;
            out += '"';
            separator = ", ";
        }
        out += "]\n}\n";
        return out;
    }

private:
    double now() const
    {
        LARGE_INTEGER counter{};
        QueryPerformanceCounter(&counter);
        return static_cast<double>(counter.QuadPart) / ticksPerSecond_;
    }

    double runBatch(Case& timed)
    {
        if (timed.before)
            timed.before();
        const double start = now();
        for (int i = 0; i < timed.batch; ++i)
            timed.once();
        const double seconds = (now() - start) / timed.batch;
        if (timed.after)
            timed.after();
        return seconds;
    }

    static double median(std::vector<double> values)
    {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }

    static double spread(const std::vector<double>& values)
    {
        if (values.size() < 2)
            return 0;
        double mean = 0;
        for (const double value : values)
            mean += value;
        mean /= static_cast<double>(values.size());
        double squares = 0;
        for (const double value : values)
            squares += (value - mean) * (value - mean);
        return std::sqrt(squares / static_cast<double>(values.size() - 1));
    }

    int repetitions_;
    double ticksPerSecond_ = 1;
    std::vector<Case> done_;
    std::vector<std::string> errors_;
};

} // namespace bench::win32
