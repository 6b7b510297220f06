// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackgroundRemoval.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace platform::disk {

namespace {

// One thread, started with the first removal and ended with the program
// after the last.
class Remover {
public:
    ~Remover()
    {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        handedOver_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }

    // Throws where the thread can't be started; then nothing is handed over.
    void remove(const Path& path)
    {
        {
            const std::lock_guard lock(mutex_);
            if (!thread_.joinable())
                thread_ = std::thread([this] { run(); });
            waiting_.push_back(path);
        }
        handedOver_.notify_one();
    }

    void finish()
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return waiting_.empty(); });
    }

private:
    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            handedOver_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
            if (waiting_.empty())
                return; // ending, with nothing left to remove
            // Taken off the list once it is removed, so that finishing
            // waits for the one under way too.
            const Path path = waiting_.front();
            lock.unlock();
            disk::remove(path);
            lock.lock();
            waiting_.pop_front();
            if (waiting_.empty())
                done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable handedOver_;
    std::condition_variable done_;
    std::deque<Path> waiting_;
    bool ending_ = false;
    std::thread thread_;
};

Remover& remover()
{
    static Remover instance;
    return instance;
}

} // namespace

void removeInBackground(const Path& path)
{
#ifdef _WIN32
    // There a name can't go while any program holds its file open without
    // delete sharing, as a virus scanner or an indexer may do with a file
    // just replaced: the name is removed at once, before they can.
    disk::remove(path);
#else
    // Called from destructors: where no thread can be had, the name goes
    // at once instead.
    try {
        remover().remove(path);
    } catch (const std::exception&) {
        disk::remove(path);
    }
#endif
}

void finishBackgroundRemovals()
{
    remover().finish();
}

} // namespace platform::disk
