// The tools on a Unix host: the C library's streams and iconv, names found
// by the native program's own lookup, and the template beside an installed
// tree.
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "host/tool_host.hpp"
#include "platform/posix/posix_start.hpp"

namespace talvikc::tools {
namespace {

// True means the stream took each byte, which for a buffered stream is not yet delivery:
// output_reached does the flush that shows whether standard output arrived. Empty text counts as
// written, since 0 equals 0.
bool write_to(std::FILE* stream, std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

std::FILE* stream_of(std::uintptr_t handle) { return reinterpret_cast<std::FILE*>(handle); }

}  // namespace

bool write_out(std::string_view text) { return write_to(stdout, text); }
bool write_error(std::string_view text) { return write_to(stderr, text); }

bool output_reached(std::string& error)
{
    // The stream's error flag stays set after a failed write, so an earlier loss is reported even
    // when this last flush succeeds.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    error = std::strerror(errno);
    return false;
}

// Made once by the C library's iconv.
const std::array<std::string, 256>& cp437_characters()
{
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> characters;
        const iconv_t convert = iconv_open("UTF-8", "CP437");
        if (convert == reinterpret_cast<iconv_t>(-1)) return characters;
        for (int byte = 0x80; byte < 0x100; ++byte) {
            char in = static_cast<char>(byte);
            char out[8];
            char* from = &in;
            char* to = out;
            std::size_t in_left = 1, out_left = sizeof out;
            // iconv moves `to` past what it wrote, so out..to is the character's UTF-8: byte 0x9A
            // gives the two bytes C3 9C. A byte that fails to convert leaves its entry empty and
            // the loop goes on.
            if (iconv(convert, &from, &in_left, &to, &out_left) != static_cast<std::size_t>(-1))
                characters[byte] = std::string(out, to);
        }
        iconv_close(convert);
        return characters;
    }();
    return table;
}

InputFile::~InputFile()
{
    if (handle_ != 0) std::fclose(stream_of(handle_));
}

bool InputFile::open(const std::string& name, std::string& error)
{
    namespace posix = platform::posix;
    const posix::FoundName host = posix::find_name(name);
    if (host.state == posix::FoundName::State::Refused) {
        error = platform::failure_text(host.failure);
        return false;
    }
    const bool found = host.state == posix::FoundName::State::Found;
    // On Linux fopen opens a directory for reading and only the reads fail, so a directory is
    // turned away here with its proper reason.
    if (found && host.directory) {
        error = std::strerror(EISDIR);
        return false;
    }
    // A name the lookup did not find is still tried as given, so that fopen sets the errno to
    // report.
    std::FILE* file = std::fopen(found ? host.path : name.c_str(), "rb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    // Stored before the file is measured: from here on the destructor closes the stream, also when
    // the seek below fails.
    handle_ = reinterpret_cast<std::uintptr_t>(file);
    if (fseeko(file, 0, SEEK_END) != 0) {
        error = std::strerror(errno);
        return false;
    }
    size_ = static_cast<std::uint64_t>(ftello(file));
    return true;
}

bool InputFile::read(std::uint64_t offset, std::uint8_t* out, std::size_t size, std::string& error)
{
    // Zeros go in first, so a short read needs no padding: 16 bytes at offset 96 of a 100-byte
    // file give 4 bytes and 12 zeros.
    std::fill(out, out + size, 0);
    // Also covers an object that was never opened: its size is 0, so the null handle is not
    // touched.
    if (offset >= size_) return true;
    std::FILE* file = stream_of(handle_);
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0) {
        const std::size_t got = std::fread(out, 1, size, file);
        if (got == size || std::ferror(file) == 0) return true;  // a short read: the end of the file
    }
    error = std::strerror(errno);
    return false;
}

Made write_new(const std::string& path, std::string_view bytes, std::string& error)
{
    // O_EXCL: a file that is there, or a link in its place, is left alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return errno == EEXIST ? Made::Exists : Made::Failed;
    }
    std::size_t done = 0;
    // write may take only part of the bytes, so `done` moves on by what it took; a call that a
    // signal interrupted is repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so a full disk is reported in its place.
            error = n < 0 ? std::strerror(errno) : std::strerror(ENOSPC);
            ::close(fd);
            return Made::Failed;
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close, so Written waits for its result.
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        return Made::Failed;
    }
    return Made::Written;
}

bool make_directories(const std::string& path, std::string& error)
{
    // Each directory on the way, then the whole path, which must be one.
    const auto make = [&](const std::string& part) {
        // EEXIST passes for a plain file too; the stat at the end settles what the whole path is.
        if (::mkdir(part.c_str(), 0777) == 0 || errno == EEXIST) return true;
        error = std::strerror(errno);
        return false;
    };
    // The search starts at 1 because the root slash would give an empty part, which mkdir refuses.
    // "/a/b/c" makes /a and /a/b here, then /a/b/c below.
    for (std::size_t end = path.find('/', 1); end != std::string::npos; end = path.find('/', end + 1))
        if (!make(path.substr(0, end))) return false;
    if (!make(path)) return false;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
    error = std::strerror(ENOTDIR);
    return false;
}

bool read_whole(const std::string& path, std::string& bytes, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, and errno is
    // read before fclose can change it.
    const bool ok = std::ferror(file) == 0;
    if (!ok) error = std::strerror(errno);
    std::fclose(file);
    return ok;
}

std::string path_in(const std::string& dir, std::string_view name)
{
    // An empty directory gives the bare name, since a slash before it would mean the root.
    return dir.empty() || dir.back() == '/' ? dir + std::string(name) : dir + "/" + std::string(name);
}

int minute_of_day_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // 23:59 gives 23 * 60 + 59 = 1439, the highest value.
    return local.tm_hour * 60 + local.tm_min;
}

// PREFIX/bin holds the tools, PREFIX/share/talvikc the DOS program. Where
// the tool finds its own path (Linux's /proc/self/exe) and runs from an
// installed bin/, the template is beside it; run from elsewhere (a build
// tree), it names the prefix the tree was configured with.
const char* const kTalvikcProgram = "talvikc";
const char* const kChangeDirectory = "cd ";

std::string installed_template()
{
    char self[PATH_MAX];
    // readlink writes no terminating zero, so the path is built from the length `n`.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        const std::string path(self, static_cast<std::size_t>(n));
        const std::size_t slash = path.rfind('/');
        const std::string dir = path.substr(0, slash);
        // The size test keeps size() - 4 from wrapping round. /usr/local/bin/tool has the
        // directory /usr/local/bin; without its last three letters, /usr/local/ remains for share/
        // to follow.
        if (slash != std::string::npos && dir.size() >= 4 && dir.compare(dir.size() - 4, 4, "/bin") == 0)
            return dir.substr(0, dir.size() - 3) + "share/talvikc/TALVIKC.EXE";
    }
    return TALVIKC_CONFIGURED_TEMPLATE;
}

}  // namespace talvikc::tools

int main(int argc, char** argv) { return talvikc::tools::tool_main(std::vector<std::string>(argv + 1, argv + argc)); }
