// SPDX-License-Identifier: GPL-3.0-or-later
#include "MountedFileSystem.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

// Each kind is built in the scratch folder by outside programs, mounted, and then checked with
// statfs before the object is handed out. mount() records a loop device or an sshd in the object
// as soon as it has one, so a later return of nullptr runs the destructor, which gives them back.
// The mount point is recorded last, and an empty one tells the destructor that there is nothing to
// unmount. Tools that finish go through runProgram(), which waits for them; sshd goes through
// startProgram() alone because it must keep running during the test.
extern char** environ;

namespace {

// Starts a program with its output in a file; its pid, or -1.
pid_t startProgram(const std::vector<std::string>& argv, const fs::path& output)
{
    // The pointers lead into argv's own strings, so argv has to stay unchanged until the spawn has
    // returned.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A tool that asks a question reads end of file here instead of waiting for an answer.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // This has to follow the open of 1: both streams then share one file offset, and errors land
    // among the other output instead of overwriting it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // posix_spawnp looks the program up in PATH and returns its error instead of setting errno.
    // The pid isn't to be relied on after a failure, hence the reset to -1.
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string readAll(const fs::path& file)
{
    // A file that can't be opened reads as an empty string, with no error.
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An image file of the size given, sparse: no more disk than it holds.
bool makeImage(const fs::path& image, std::uintmax_t bytes)
{
    // resize_file only works on a file that exists, so an empty one is made first.
    std::ofstream(image).close();
    std::error_code error;
    fs::resize_file(image, bytes, error);
    return !error;
}

// For messages only: the arguments are joined by single spaces without quoting, so {"mkfs.exfat",
// "/s/image"} becomes "mkfs.exfat /s/image".
std::string commandLine(const std::vector<std::string>& argv)
{
    std::string line;
    for (const std::string& arg : argv)
        line += (line.empty() ? "" : " ") + arg;
    return line;
}

// Runs the program; false and what it said in reason where it fails.
bool step(const std::vector<std::string>& argv, std::string& reason)
{
    std::string output;
    const int status = runProgram(argv, &output);
    if (status == 0)
        return true;
    reason = commandLine(argv) + (status < 0 ? ": can't be started" : " failed: " + output);
    return false;
}

// A port nobody listens on now, for the test's sshd.
int freePort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port 0, which lets the kernel choose a free one; getsockname
    // then tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    // The port must be let go before sshd can bind it.
    close(probe);
    return port;
}

bool accepts(int port)
{
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(client);
    return connected;
}

// The test's mounts are its own: in a mount namespace of this process's,
// with nothing shared back to the machine's, no other program sees them.
// Wine, for one, looks at every mount point it finds, and a FUSE mount
// whose daemon has stopped answering hangs whoever looks at it. Should the
// test end early, its mounts go with its processes instead of staying on
// the machine.
bool inOwnMountNamespace(std::string& reason)
{
    // The static runs this once per process and keeps the result, so later mounts stay in the same
    // namespace and a failure is reported again each time. Programs started afterwards inherit the
    // namespace, which is why this comes before the first mount.
    static const std::string failure = [] {
        if (unshare(CLONE_NEWNS) != 0)
            return std::string("no mount namespace of the test's own: ") + std::strerror(errno);
        // A new namespace keeps the sharing of the mounts it copied, so without this step mounts
        // could still spread to the machine's.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("the test's mounts can't be kept from the machine's: ") + std::strerror(errno);
        return std::string();
    }();
    reason = failure;
    return failure.empty();
}

} // namespace

// The output goes through a temporary file and not a pipe, so a program that prints a lot can't
// block on a reader while this waits for it to end.
int runProgram(const std::vector<std::string>& argv, std::string* output)
{
    // mkstemp writes the real name over the X's, so this has to be a writable array.
    char name[] = "/tmp/tastorun-run-XXXXXX";
    const int file = mkstemp(name);
    if (file < 0)
        return -1;
    close(file);
    const pid_t pid = startProgram(argv, name);
    // Stays -1 if no child was started; a child ended by a signal gives -1 too.
    int status = -1;
    if (pid > 0) {
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // posix_spawnp starts a child that runs nothing (exit 127) where
        // the program is missing.
        status = WIFEXITED(status) && WEXITSTATUS(status) != 127 ? WEXITSTATUS(status) : -1;
    }
    if (output != nullptr)
        *output = readAll(name);
    unlink(name);
    return status;
}

std::unique_ptr<MountedFileSystem> MountedFileSystem::mount(FileSystemKind kind, const fs::path& scratch,
                                                            std::string& reason)
{
    std::unique_ptr<MountedFileSystem> mounted(new MountedFileSystem);
    const fs::path image = scratch / "image";
    const fs::path at = scratch / "mounted";
    fs::create_directories(at);
    const std::string atName = at.string();
    // Decides both whether /dev/fuse is needed and which file system type the final check expects.
    const bool fuse = kind != FileSystemKind::Ext4;
    if (!inOwnMountNamespace(reason))
        return nullptr;
    if (fuse && access("/dev/fuse", R_OK | W_OK) != 0) {
        reason = "no /dev/fuse here, so no FUSE file system can be mounted";
        return nullptr;
    }
    if ((kind == FileSystemKind::Ext4 || kind == FileSystemKind::Exfat) && access("/dev/loop-control", F_OK) != 0) {
        reason = "no loop devices here (/dev/loop-control)";
        return nullptr;
    }
    switch (kind) {
    case FileSystemKind::Ext4:
        // 16 << 20 is 16777216 bytes, 16 MiB. The chain stops at the first step that fails. With
        // -o loop, mount sets up the loop device itself and it goes with the unmount, so
        // loopDevice_ stays empty.
        if (!makeImage(image, 16 << 20) || !step({"mkfs.ext4", "-q", "-F", image.string()}, reason)
            || !step({"mount", "-t", "ext4", "-o", "loop", image.string(), atName}, reason))
            return nullptr;
        break;
    case FileSystemKind::Ntfs:
    case FileSystemKind::NtfsPermissions:
    case FileSystemKind::NtfsWindowsNames: {
        std::vector<std::string> command{"ntfs-3g", image.string(), atName};
        if (kind == FileSystemKind::NtfsPermissions)
            command.insert(command.end(), {"-o", "permissions"});
        if (kind == FileSystemKind::NtfsWindowsNames)
            command.insert(command.end(), {"-o", "windows_names"});
        if (!makeImage(image, 16 << 20) || !step({"mkntfs", "-Q", "-F", "-f", image.string()}, reason)
            || !step(command, reason))
            return nullptr;
        break;
    }
    case FileSystemKind::Fat32:
        // FAT32 from 33 MB on.
        if (!makeImage(image, 40 << 20) || !step({"mkfs.vfat", "-F", "32", image.string()}, reason)
            || !step({"fusefat", "-o", "rw+", image.string(), atName}, reason))
            return nullptr;
        break;
    case FileSystemKind::Exfat: {
        std::string device;
        if (!makeImage(image, 16 << 20) || !step({"mkfs.exfat", image.string()}, reason))
            return nullptr;
        // exfat-fuse mounts a block device only.
        if (runProgram({"losetup", "--find", "--show", image.string()}, &device) != 0) {
            reason = "no loop device could be had: " + device;
            return nullptr;
        }
        // losetup prints the name with a line end: "/dev/loop3\n" is kept as "/dev/loop3". It is
        // stored before the mount is tried, so that a failed mount still detaches the device.
        mounted->loopDevice_ = device.substr(0, device.find('\n'));
        if (!step({"mount.exfat-fuse", mounted->loopDevice_, atName}, reason))
            return nullptr;
        break;
    }
    case FileSystemKind::Sshfs:
    case FileSystemKind::SshfsWithoutLinks: {
        // The server: an sshd of the test's own on 127.0.0.1, with its own
        // host key and configuration, run as the unprivileged user, which
        // it lets in with a key made here.
        const fs::path keys = scratch / "ssh";
        // Set for the sshfs kinds only; backing() tells them from the others by it.
        mounted->serverFolder_ = scratch / "server";
        fs::create_directories(keys);
        fs::create_directories(mounted->serverFolder_);
        if (!step({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", (keys / "host").string()}, reason)
            || !step({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", (keys / "client").string()}, reason))
            return nullptr;
        fs::copy_file(keys / "client.pub", keys / "authorized");
        const int port = freePort();
        // The temporary stream is closed at the end of this statement, so the configuration is
        // complete on disk before sshd reads it.
        std::ofstream(keys / "sshd_config")
            << "Port " << port << "\nListenAddress 127.0.0.1\nHostKey " << (keys / "host").string()
            << "\nAuthorizedKeysFile " << (keys / "authorized").string()
            << "\nStrictModes no\nUsePAM yes\nPidFile none\nPasswordAuthentication no"
               "\nKbdInteractiveAuthentication no\nSubsystem sftp internal-sftp"
               "\nForceCommand internal-sftp\n";
        // The files the server reads are the server user's.
        for (const auto& entry : fs::directory_iterator(keys))
            chown(entry.path().c_str(), serverUser, serverUser);
        // The loop above covers the entries only, not the folder itself.
        chown(keys.c_str(), serverUser, serverUser);
        // The shared folder is the server user's, who makes each test's
        // folder in it.
        chown(mounted->serverFolder_.c_str(), serverUser, serverUser);
        const std::string user = std::to_string(serverUser);
        // setpriv replaces itself with sshd, and -D keeps sshd in the foreground, so this pid is
        // the server's own and can be signalled and waited for. -e sends its messages to the log
        // that the failure reasons quote.
        mounted->sshd_ = startProgram({"setpriv", "--reuid=" + user, "--regid=" + user, "--clear-groups",
                                       "/usr/sbin/sshd", "-D", "-e", "-f", (keys / "sshd_config").string()},
                                      scratch / "sshd.log");
        // Tries about every 20 ms for up to 10 seconds, but gives up at once if sshd has exited:
        // waitpid with WNOHANG returns 0 only while it still runs.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (mounted->sshd_ > 0 && !accepts(port) && std::chrono::steady_clock::now() < until
               && waitpid(mounted->sshd_, nullptr, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (mounted->sshd_ <= 0 || !accepts(port)) {
            reason = "the test's sshd did not start: " + readAll(scratch / "sshd.log");
            return nullptr;
        }
        // The host key is new for each mount, so no known-hosts file could match it. BatchMode
        // makes ssh fail instead of asking.
        std::string options = "port=" + std::to_string(port) + ",IdentityFile=" + (keys / "client").string()
                            + ",UserKnownHostsFile=/dev/null,StrictHostKeyChecking=no,BatchMode=yes"
                              ",LogLevel=ERROR";
        if (kind == FileSystemKind::SshfsWithoutLinks)
            options += ",disable_hardlink";
        // An sshd without root can only let in the user it runs as, so nobody must be the account
        // whose id is serverUser.
        if (!step({"sshfs", "-o", options, "nobody@127.0.0.1:" + mounted->serverFolder_.string(), atName},
                  reason)) {
            reason += " (sshd said: " + readAll(scratch / "sshd.log") + ")";
            return nullptr;
        }
        break;
    }
    }
    // Mounted indeed: the folder is now the kind's, not the scratch's.
    struct statfs info {};
    // All FUSE kinds report the same type, so the check tells a FUSE mount from a plain folder,
    // not one FUSE kind from another.
    const long ext4Magic = 0xEF53;
    const long fuseMagic = 0x65735546;
    if (statfs(atName.c_str(), &info) != 0 || static_cast<long>(info.f_type) != (fuse ? fuseMagic : ext4Magic)) {
        reason = "the mount at " + atName + " is not of its kind (file system type " + std::to_string(info.f_type) + ")";
        // mountPoint_ is still empty here, so the destructor wouldn't unmount this.
        umount2(atName.c_str(), MNT_DETACH);
        return nullptr;
    }
    mounted->mountPoint_ = at;
    return mounted;
}

MountedFileSystem::~MountedFileSystem()
{
    // The unmount comes first, while the loop device and the server under it still work. If the
    // mount is busy, it is detached now and goes when its last user does.
    if (!mountPoint_.empty() && umount2(mountPoint_.c_str(), 0) != 0)
        umount2(mountPoint_.c_str(), MNT_DETACH);
    if (!loopDevice_.empty())
        runProgram({"losetup", "--detach", loopDevice_});
    if (sshd_ > 0) {
        kill(sshd_, SIGTERM);
        // Collects the ended child, so that no zombie stays behind while the tests go on.
        waitpid(sshd_, nullptr, 0);
    }
}

fs::path MountedFileSystem::backing(const fs::path& inRoot) const
{
    if (serverFolder_.empty())
        return inRoot;
    // With the mount at /s/mounted and the server's folder at /s/server, /s/mounted/a/b becomes
    // /s/server/a/b. Only the text of the path is used: nothing has to exist, links aren't
    // followed, and inRoot should be spelled as root() spells it.
    return serverFolder_ / inRoot.lexically_relative(mountPoint_);
}
