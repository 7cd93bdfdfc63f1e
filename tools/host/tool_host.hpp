// What talvikc-inspect and talvikc-sample-bbs need of the host they run
// on: their arguments, standard output and error, a file to read, a file
// to make, the clock and the installed template. The tools are the same
// sources on every host; one file per host implements this list
// (tool_host_posix.cpp, tool_host_win32.cpp) and holds the entry point.
// Texts are UTF-8 throughout: arguments arrive as UTF-8 and names go to
// the host as it spells them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvikc::tools {

// Each tool's own start: the arguments after the program's name. Its
// result is the exit status.
int tool_main(const std::vector<std::string>& arguments);

// Writes text to standard output or standard error. A console is given
// the text's characters, whatever its code page; a file or a pipe gets
// the bytes, in the host's line ends. false when the text was not written.
bool write_out(std::string_view text);
bool write_error(std::string_view text);

// Whether all that was written to standard output reached it; `error`
// says why not.
bool output_reached(std::string& error);

// The characters of the DOS code page (437), in which PCBoard and FrontDoor
// store their texts, as UTF-8, one entry per byte, as the host's own code
// page tables give them. An entry the host has no character for is empty.
const std::array<std::string, 256>& cp437_characters();

// One file to read, found as the host's TALVIKC program finds names (on a
// Unix host by its own lookup, in any letter case, with \ or /; on Windows
// by Windows itself), opened once and shared with every other program.
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Opens the file and measures it, or says why not in the host's words.
    bool open(const std::string& name, std::string& error);
    std::uint64_t size() const { return size_; }
    // Reads `size` bytes at `offset`; what lies beyond the end reads as
    // zeros. A read that fails is no end of the file: false and why.
    bool read(std::uint64_t offset, std::uint8_t* out, std::size_t size, std::string& error);

private:
    std::uintptr_t handle_ = 0;  // a FILE* on Unix, a HANDLE on Windows; 0 for none
    std::uint64_t size_ = 0;
};

// Makes a new file that holds `bytes`. An existing file is never replaced:
// that is Exists. Failed says why in `error`.
enum class Made { Written, Exists, Failed };
Made write_new(const std::string& path, std::string_view bytes, std::string& error);

// Makes a directory and those above it that are missing.
bool make_directories(const std::string& path, std::string& error);

// The whole of a file.
bool read_whole(const std::string& path, std::string& bytes, std::string& error);

// `name` in directory `dir`, with the host's separator.
std::string path_in(const std::string& dir, std::string_view name);

// The local minute of the day now, 0 to 1439.
int minute_of_day_now();

// The TALVIKC.EXE that an installation keeps for a new node directory.
std::string installed_template();

// The batch-file commands of a node on this host: the TALVIKC program's
// name (talvikc, talvikcw) and the command that makes a directory the
// current one ("cd ", "cd /d ", which also changes the drive).
extern const char* const kTalvikcProgram;
extern const char* const kChangeDirectory;

}  // namespace talvikc::tools
