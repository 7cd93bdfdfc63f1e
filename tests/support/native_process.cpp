// Scratch directories and child processes for the end-to-end tests.
#include "support/native_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

namespace talvikc::e2e {

// A failed mount is not thrown but kept in words in reason_. An empty reason_ means mounted, and
// the destructor unmounts only then.
SmallFileSystem::SmallFileSystem(const std::filesystem::path& where, const std::string& size) : where_(where)
{
    if (geteuid() != 0) {
        reason_ = "a tmpfs needs root to mount";
    } else if (mount("talvikc-tmpfs", where.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) {
        reason_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
}

SmallFileSystem::~SmallFileSystem()
{
    // MNT_DETACH takes the mount out of the tree at once even if a file there is still open, where
    // a plain unmount would fail as busy.
    if (reason_.empty()) umount2(where_.c_str(), MNT_DETACH);
}

// Writes until there is no room: whole blocks first, then single bytes for what a block no longer
// fits. It stops only when a write fails, so the tmpfs must be mounted, or the file system that
// holds the directory would be filled.
void SmallFileSystem::fill() const
{
    const int descriptor = open((where_ / ".filler").c_str(), O_WRONLY | O_CREAT, 0600);
    static const char block[4096] = {};
    while (write(descriptor, block, sizeof block) > 0) {
    }
    while (write(descriptor, block, 1) > 0) {
    }
    close(descriptor);
}

ScratchDirectory::ScratchDirectory(const std::string& name)
{
    // mkdtemp puts the unique letters over the six X in place, so the string must be writable and
    // path_ is taken from it afterwards.
    std::string pattern = testing::TempDir() + "talvikc-" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory()
{
    if (keep_) {
        std::cerr << "scratch directory kept: " << path_ << "\n";
        return;
    }
    std::error_code error;
    // Read-only files and directories left by a test must not stop the clean-up.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, error))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
}

void ScratchDirectory::keep() { keep_ = true; }

void write_file(const std::filesystem::path& path, const Bytes& bytes, bool read_only)
{
    std::filesystem::create_directories(path.parent_path());
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + path.string());
    }
    if (read_only) chmod(path.c_str(), 0444);
}

// A file that cannot be opened gives empty bytes, not an error, so a caller sees a missing file as
// an empty one.
Bytes read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> split_tail(const std::string& tail)
{
    std::vector<std::string> words;
    if (tail.empty()) return words;
    std::size_t at = 0;
    for (;;) {
        // A word in double quotes is one argument without its quotes, blanks
        // and all, as a shell makes it; one left open runs to the end.
        if (tail[at] == '"') {
            const std::size_t close = tail.find('"', at + 1);
            words.push_back(tail.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1));
            if (close == std::string::npos) return words;
            const std::size_t blank = tail.find(' ', close);
            if (blank == std::string::npos) return words;
            at = blank + 1;
            continue;
        }
        const std::size_t blank = tail.find(' ', at);
        // At the last word blank is npos and blank - at is a huge count, which substr cuts to the
        // end. Two blanks in a row give an empty word between them.
        words.push_back(tail.substr(at, blank - at));
        if (blank == std::string::npos) return words;
        at = blank + 1;
    }
}

ProcessResult run_native(const std::filesystem::path& dir, const std::vector<std::string>& arguments,
                         const std::string& program, unsigned seconds)
{
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        close(out_pipe[0]), close(err_pipe[0]);
        if (chdir(dir.c_str()) != 0) _exit(126);
        alarm(seconds);  // survives exec: a hung program is killed
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held a write end, its reads would never meet the end of the stream and the
    // loop below would not finish.
    close(out_pipe[1]), close(err_pipe[1]);
    ProcessResult result;
    // Both pipes are drained together: a child that fills the one nobody reads would block, and a
    // parent waiting on the other would wait with it.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    Bytes* sinks[2] = {&result.output, &result.errors};
    for (int open_streams = 2; open_streams > 0;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A closed pipe may report POLLHUP alone, and the read that then gives 0 is what ends
            // the stream; poll itself skips a negative descriptor.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_streams;
            }
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    // -1 stands for a program ended by a signal, as the alarm does. From the child's code above,
    // 126 means the directory could not be entered and 127 that the program could not be started.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Returns while the child still runs, with its pid and both ends of the terminal still open in the
// parent.
TerminalChild start_on_terminal(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                                const char* output_file, bool input_from_null, unsigned seconds,
                                const std::string& typed_ahead)
{
    TerminalChild child;
    if (openpty(&child.master, &child.slave, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    // Typed before the fork, so the input already waits in the terminal when the program first
    // reads.
    if (!typed_ahead.empty() &&
        write(child.master, typed_ahead.data(), typed_ahead.size()) != static_cast<ssize_t>(typed_ahead.size()))
        throw std::runtime_error("typing ahead failed");
    std::vector<char*> words;
    for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);
    child.pid = fork();
    if (child.pid == 0) {
        // A new session has no controlling terminal yet, which TIOCSCTTY requires before the slave
        // can become one.
        setsid();
        ioctl(child.slave, TIOCSCTTY, 0);
        dup2(child.slave, 0), dup2(child.slave, 1), dup2(child.slave, 2);
        close(child.master);
        if (input_from_null && dup2(open("/dev/null", O_RDONLY), 0) < 0) _exit(126);
        if (chdir(dir.c_str()) != 0) _exit(126);
        // Opened after chdir, so a relative name lies in dir, and after the dup2 calls, so it
        // takes over standard output while errors still go to the terminal.
        if (output_file) {
            const int out = open(output_file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || dup2(out, 1) < 0) _exit(126);
        }
        alarm(seconds);
        execv(words[0], words.data());
        _exit(127);
    }
    return child;
}

// Adds what it reads to shown and searches the whole of that from `from` on, so a text split
// between two reads is found and one already there returns at once. False means that the time ran
// out or the terminal gave no more.
bool read_terminal_until(int master, std::string& shown, const std::string& text, int ms, std::size_t from)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (shown.find(text, from) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd fd{master, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the top, where the time left is worked out
        // anew.
        if (poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return false;
        shown.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// An empty result means the program was found. A name with a slash is tried as it stands, as a
// shell does; others are looked up in PATH, where empty entries are passed over.
std::string not_installed(const std::string& program, const std::string& what)
{
    const auto runs = [](const std::filesystem::path& path) { return access(path.c_str(), X_OK) == 0; };
    if (program.find('/') != std::string::npos) {
        if (runs(program)) return {};
    } else if (const char* path = std::getenv("PATH")) {
        std::string_view rest = path;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::string_view dir = rest.substr(0, colon);
            if (!dir.empty() && runs(std::filesystem::path(dir) / program)) return {};
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    return what + " is not installed (no " + program + "): scripts/test installs it";
}

}  // namespace talvikc::e2e
