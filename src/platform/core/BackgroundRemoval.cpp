// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackgroundRemoval.h"

#include <condition_variable>
#include <deque>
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

    void remove(Path path)
    {
        {
            const std::lock_guard lock(mutex_);
            waiting_.push_back(std::move(path));
            if (!thread_.joinable())
                thread_ = std::thread([this] { run(); });
        }
        handedOver_.notify_one();
    }

    void finish()
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return waiting_.empty() && !removing_; });
    }

private:
    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            handedOver_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
            if (waiting_.empty())
                return; // ending, with nothing left to remove
            const Path path = std::move(waiting_.front());
            waiting_.pop_front();
            removing_ = true;
            lock.unlock();
            disk::remove(path);
            lock.lock();
            removing_ = false;
            if (waiting_.empty())
                done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable handedOver_;
    std::condition_variable done_;
    std::deque<Path> waiting_;
    bool removing_ = false;
    bool ending_ = false;
    std::thread thread_;
};

Remover& remover()
{
    static Remover instance;
    return instance;
}

} // namespace

void removeInBackground(Path path)
{
    remover().remove(std::move(path));
}

void finishBackgroundRemovals()
{
    remover().finish();
}

} // namespace platform::disk
