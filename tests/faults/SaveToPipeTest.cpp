// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the report to a pipe or a device, made for real: whatever is at
// the other end, the save returns within moments, says what went wrong, and
// the program goes on ticking and emptying the clipboard.
#include "FormFixture.h"
#include "QtHandles.h"
#include "RowName.h"

#include "Report.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long a save onto a pipe may take at the most: the writer gives up
// after a second and a half; the rest is room for a loaded machine.
constexpr auto saveBound = 5s;

// The other end of a named pipe: opened for reading before the save, then
// read on a thread of its own until it has `limit` bytes, when it either
// stops reading and keeps the pipe open, or closes it.
class PipeReader {
public:
    enum class AtTheLimit { KeepOpen, Close };

    PipeReader(const std::string& path, std::size_t limit, AtTheLimit atTheLimit)
        : limit_(limit), atTheLimit_(atTheLimit)
    {
        // Without O_NONBLOCK the open would wait for a writer.
        handle_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (handle_ >= 0)
            thread_ = std::thread([this] { read(); });
    }
    ~PipeReader()
    {
        finish();
        if (handle_ >= 0)
            close(handle_);
    }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    bool isOpen() const { return handle_ >= 0; }

    // Everything read, once the save has returned: what is still in the
    // pipe is read first.
    const std::string& finish()
    {
        saveReturned_ = true;
        if (thread_.joinable())
            thread_.join();
        return bytes_;
    }

private:
    void read()
    {
        char buffer[4096];
        for (;;) {
            const std::size_t wanted = std::min(sizeof buffer, limit_ - bytes_.size());
            if (wanted == 0) {
                if (atTheLimit_ == AtTheLimit::Close) {
                    close(handle_);
                    handle_ = -1;
                }
                return;
            }
            pollfd ready{handle_, POLLIN, 0};
            poll(&ready, 1, 20);
            const ssize_t got = ::read(handle_, buffer, wanted);
            if (got > 0) {
                bytes_.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            // No writer: none yet, or the save has closed its end. Only
            // after the save has returned does that mean everything is in.
            if ((got == 0 || errno == EAGAIN) && saveReturned_)
                return;
            if (got == 0)
                std::this_thread::sleep_for(5ms);
        }
    }

    int handle_ = -1;
    std::size_t limit_;
    AtTheLimit atTheLimit_;
    std::string bytes_;
    std::atomic<bool> saveReturned_{false};
    std::thread thread_;
};

// Should a save wait on the pipe for good, this reads the pipe after a
// while, as another program could, so that the row fails on its bound
// instead of never ending.
class Rescue {
public:
    explicit Rescue(std::string pipe)
        : thread_([this, pipe = std::move(pipe)] {
            std::unique_lock lock(mutex_);
            if (saveReturned_.wait_for(lock, 3 * saveBound, [this] { return done_; }))
                return;
            lock.unlock();
            PipeReader reader(pipe, std::string::npos, PipeReader::AtTheLimit::KeepOpen);
            lock.lock();
            saveReturned_.wait(lock, [this] { return done_; });
        })
    {
    }
    ~Rescue()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        saveReturned_.notify_all();
        thread_.join();
    }
    Rescue(const Rescue&) = delete;
    Rescue& operator=(const Rescue&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable saveReturned_;
    bool done_ = false;
    std::thread thread_;
};

enum class Reader { None, ReadsAll, StopsAfter4K, GoesAwayAfter4K };
enum class Outcome { Saved, CannotCreate, WriteError };

struct PipeCase {
    const char* name;
    // A named pipe in the test's folder, with this at its other end; or,
    // where device is set, that device instead.
    Reader reader;
    const char* device;
    Outcome outcome;
    bool arrivesWhole; // the reader gets the report, byte for byte
};

void PrintTo(const PipeCase& row, std::ostream* out) { *out << row.name; }

class SaveToPipe : public FormFixture, public ::testing::WithParamInterface<PipeCase> {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        open();
    }

    // A report larger than a pipe holds (64 KB on Linux), so that a
    // reader that stops leaves the writer waiting.
    void startWithALongText()
    {
        platform::test::click(form->Button1);
        QString text;
        for (int line = 0; line < 2000; ++line)
            text += QString(99, QLatin1Char('a')) + QLatin1Char('\n');
        static_cast<QPlainTextEdit*>(platform::widgetOf(form->RichEdit1))->setPlainText(text + "Жук");
        static_cast<QPlainTextEdit*>(platform::widgetOf(form->RichEdit1))->moveCursor(QTextCursor::End);
        type("!");
        tick(25);
    }

    QTemporaryDir folder;
};

TEST_P(SaveToPipe, ReturnsAtOnceOrAfterAShortWaitAndTheProgramGoesOn)
{
    const PipeCase& row = GetParam();
    const std::string target = row.device != nullptr ? std::string(row.device)
                                                     : folder.filePath("r.txt").toStdString();
    if (row.device == nullptr) {
        ASSERT_EQ(mkfifo(target.c_str(), 0644), 0) << std::strerror(errno);
    }
    startWithALongText();
    const std::string text = form->RichEdit1.text();
    const Figures before = figures();

    std::optional<PipeReader> reader;
    if (row.reader != Reader::None) {
        const std::size_t limit = row.reader == Reader::ReadsAll ? std::string::npos : 4096;
        reader.emplace(target, limit,
                       row.reader == Reader::GoesAwayAfter4K ? PipeReader::AtTheLimit::Close
                                                             : PipeReader::AtTheLimit::KeepOpen);
        ASSERT_TRUE(reader->isOpen()) << std::strerror(errno);
    }

    dialogs->answerSave(target);
    Clock::duration took{};
    {
        std::optional<Rescue> rescue;
        if (row.device == nullptr)
            rescue.emplace(target);
        const Clock::time_point start = Clock::now();
        platform::test::click(form->SaveAs1);
        took = Clock::now() - start;
    }

    EXPECT_LT(took, saveBound);
    RecordProperty("save_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    std::vector<std::string> errors;
    if (row.outcome == Outcome::CannotCreate) {
        errors.push_back("Cannot create file " + target + ".");
        // At once: nothing waited for a reader that never comes.
        EXPECT_LT(took, 1s);
    } else if (row.outcome == Outcome::WriteError) {
        errors.push_back("Stream write error.");
    }
    EXPECT_EQ(dialogs->errorTexts(), errors);
    if (reader) {
        const std::string& received = reader->finish();
        if (row.arrivesWhole) {
            EXPECT_EQ(received, resultReport(*form).bytes());
        } else {
            EXPECT_EQ(received.size(), 4096U);
        }
    }
    // The text and the figures stay; the pipe is still a pipe.
    EXPECT_EQ(form->RichEdit1.text(), text);
    EXPECT_EQ(figures(), before);
    struct stat after {};
    ASSERT_EQ(stat(target.c_str(), &after), 0);
    EXPECT_EQ(row.device == nullptr, S_ISFIFO(after.st_mode));

    // The clock ticks on and each tick empties the clipboard.
    const int ticksBefore = TickCount;
    const int clearsBefore = clipboard->clears();
    tick(10);
    EXPECT_EQ(TickCount - ticksBefore, 10);
    EXPECT_EQ(clipboard->clears() - clearsBefore, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SaveToPipe,
    ::testing::Values(
        PipeCase{"PipeWithNoReader", Reader::None, nullptr, Outcome::CannotCreate, false},
        PipeCase{"PipeWhoseReaderReadsAll", Reader::ReadsAll, nullptr, Outcome::Saved, true},
        PipeCase{"PipeWhoseReaderStopsAfter4K", Reader::StopsAfter4K, nullptr, Outcome::WriteError, false},
        // A reader gone makes the write fail, and must not end the program.
        PipeCase{"PipeWhoseReaderGoesAwayAfter4K", Reader::GoesAwayAfter4K, nullptr, Outcome::WriteError, false},
        PipeCase{"DeviceThatIsFull", Reader::None, "/dev/full", Outcome::WriteError, false},
        PipeCase{"NullDevice", Reader::None, "/dev/null", Outcome::Saved, false}),
    RowName());

} // namespace
