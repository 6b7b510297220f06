// SPDX-License-Identifier: GPL-3.0-or-later
// What the systems' files share: File owns its handle, whichever system's
// close ends it.
#include "DiskCalls.h"

#include <utility>

namespace platform::disk {

File::~File()
{
    if (isOpen())
        closeHandle(handle_);
}

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, closed)), waits_(other.waits_)
{
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        if (isOpen())
            closeHandle(handle_);
        handle_ = std::exchange(other.handle_, closed);
        waits_ = other.waits_;
    }
    return *this;
}

bool File::close()
{
    return closeHandle(std::exchange(handle_, closed));
}

} // namespace platform::disk
