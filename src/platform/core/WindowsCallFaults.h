// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows write path's own system calls made to fail one at a time, as
// the system fails them, for the tests: each of these calls of
// DiskCallsWindows.cpp asks here first. The program sets none.
#pragma once

namespace platform::disk {

enum class WindowsCall {
    CreateTemporary,  // CreateFileW making the new file beside the target
    WriteFile,        // each WriteFileW of the bytes
    FlushFileBuffers, // the new file's data on the disk
    FinishTemporary,  // SetFileInformationByHandle taking the new file's temporary marks off
    CloseHandle,      // the new file closed (its handle is released all the same)
    MoveIntoPlace,    // MoveFileExW putting the new file in the target's place
};

// The nth call of the kind from now on (1: the next) fails with the system
// error code given; once, then the calls work again.
void failWindowsCall(WindowsCall call, int nth, unsigned long error);
// No call fails any more.
void clearWindowsCallFaults();

} // namespace platform::disk
