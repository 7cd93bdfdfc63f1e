// Runs of the Windows program under Wine.
#include "windows/wine_process.hpp"

#include <algorithm>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace talvikc::e2e {
namespace {

// Prepares copies of the Windows programs that the Wine user can reach, runs them through the
// session script and compares their standard error with the Unix program's. The first call that
// needs a program builds the shared directory of copies, and later runs take programs, tools and
// helpers from it. A run's words are layered: the session script, "run", then the Wine command.
// Test directories must be handed to the Wine user before a run when the tests run as root, since
// the run functions hand over only what they create themselves.
constexpr const char* kSession = TALVIKC_WINE_SESSION;

// Drops the CR with the LF, so Unix and Windows text can be compared line by line: "a\r\nb\r\n"
// and "a\nb" both give "a" and "b". Whether the line ends were right is lost here, so
// compare_windows_errors checks them on the raw bytes.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The Unix host's words for the errors that the Unix program notes;
// Windows has its own words for each.
bool is_unix_error_words(const std::string& reason)
{
    // The whole reason must equal an entry. A reason that is not listed is expected word for word
    // from the Windows program too, so an OS error newly noted by the Unix program needs its words
    // here.
    for (const char* words : {"No such file or directory", "Permission denied", "Is a directory",
                              "No space left on device", "File exists", "Not a directory",
                              "Input/output error", "Read-only file system"})
        if (reason == words) return true;
    return false;
}

// Whether `text` is `pattern`, '*' standing for any run of characters and
// "\n" for CR LF.
bool glob_match(const std::string& pattern, const std::string& text, bool crlf)
{
    const std::string wanted = crlf ? std::regex_replace(pattern, std::regex("\n"), "\r\n") : pattern;
    // Letters and digits stand for themselves and other characters go into a bracket class, so
    // punctuation has no regex meaning: "a.b*" becomes "a[.]b.*". Only backslash, '^' and ']' need
    // a backslash inside the class. A '.' in this regex grammar matches no CR or LF, so a '*'
    // stays within one line.
    std::string expression;
    for (const char c : wanted) {
        if (c == '*') expression += ".*";
        else if (std::isalnum(static_cast<unsigned char>(c))) expression += c;
        else expression += std::string("[") + (c == '\\' || c == '^' || c == ']' ? "\\" : "") + c + "]";
    }
    return std::regex_match(text, std::regex(expression));
}

// A Wine under load at times cannot start a program at all: it prints
// "Application could not be started ... ShellExecuteEx failed: Internal
// error" and exits 1 (measured: 1 start in 3,000 with 60 at once). Nothing
// ran then, so the run is started again.
template <typename Run>
ProcessResult started_again_if_wine_failed(Run run)
{
    ProcessResult result;
    for (int tries = 0; tries < 5; ++tries) {
        // The pauses grow by 200 ms: 200, 400, 600 and 800, two seconds in all before the fifth
        // try. If that one fails to start as well, its result goes back to the caller as it is.
        if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200 * tries));
        result = run();
        if ((result.output + result.errors).find("ShellExecuteEx failed") == std::string::npos) break;
    }
    return result;
}

}  // namespace

std::string windows_program_path(WindowsBits bits)
{
    return bits == WindowsBits::Bits64 ? TALVIKC_WINDOWS_EXE_PATH : TALVIKC_WINDOWS_32_EXE_PATH;
}

std::string windows_test_build_path(WindowsBits bits)
{
    return bits == WindowsBits::Bits64 ? TALVIKC_WINDOWS_TEST_EXE_PATH : TALVIKC_WINDOWS_32_TEST_EXE_PATH;
}

namespace {

// The copy of a program in wine_programs(): the 32-bit builds get a name of
// their own there.
std::string copied_name(const std::string& program, WindowsBits bits)
{
    const std::string name = std::filesystem::path(program).stem().string();
    // The 64-bit and 32-bit builds share one directory, so equal names would collide in the copy.
    // For Bits32 "talvikcw.exe" becomes "talvikcw32.exe", while a name that already ends in 32 is
    // kept.
    return name + (bits == WindowsBits::Bits32 && !name.ends_with("32") ? "32" : "") + ".exe";
}

}  // namespace

const std::filesystem::path& wine_programs()
{
    // A static's initializer runs once even when several threads arrive together, so parallel runs
    // share one complete directory. If a copy throws, the static stays unset and the next call
    // starts over with a new directory.
    static const std::filesystem::path dir = [] {
        char pattern[] = "/tmp/talvikc-wine-programs-XXXXXX";
        if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
        const std::filesystem::path made = pattern;
        for (const WindowsBits bits : {WindowsBits::Bits64, WindowsBits::Bits32})
            for (const std::string& program : {windows_program_path(bits), windows_test_build_path(bits)})
                std::filesystem::copy_file(program, made / copied_name(program, bits));
        for (const char* tool : {"talvikc-inspect", "talvikc-sample-bbs"})
            for (const char* suffix : {"", "32"}) {
                const std::string name = std::string(tool) + suffix + ".exe";
                std::filesystem::copy_file(std::filesystem::path(TALVIKC_WINDOWS_TOOLS_DIR) / name, made / name);
            }
        for (const std::string& helper : {std::string(TALVIKC_RUN_TAIL_PATH), std::string(TALVIKC_HOLD_FILE_PATH)})
            std::filesystem::copy_file(helper, made / std::filesystem::path(helper).filename());
        // Comes after the last copy, so that the handover reaches each file. mkdtemp makes the
        // directory accessible to its owner alone, so without this another user could not enter
        // it.
        hand_to_wine_user(made);
        return made;
    }();
    return dir;
}

std::string windows_directory(const std::filesystem::path& dir)
{
    // "/tmp/x" becomes "Z:\tmp\x\". The path must be absolute, or the name would be relative to
    // the current directory of drive Z:.
    std::string name = "Z:" + dir.string() + "/";
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

void hand_to_wine_user(const std::filesystem::path& dir)
{
    // Only root may give files to another user; under any other user the files keep their owner.
    if (geteuid() != 0) return;
    // The session's script names its user; asked once per test program.
    static const auto [uid, gid] = [] {
        unsigned user_id = 0, group_id = 0;
        FILE* user = popen((std::string(kSession) + " user").c_str(), "r");
        if (user == nullptr || std::fscanf(user, "%u %u", &user_id, &group_id) != 2)
            throw std::runtime_error("no Wine user");
        pclose(user);
        return std::pair{user_id, group_id};
    }();
    // lchown changes a symbolic link itself and not its target, so a link in a test directory
    // cannot change the owner of a file outside it.
    if (lchown(dir.c_str(), uid, gid) != 0) throw std::runtime_error("cannot hand over " + dir.string());
    if (!std::filesystem::is_directory(dir)) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        if (lchown(entry.path().c_str(), uid, gid) != 0)
            throw std::runtime_error("cannot hand over " + entry.path().string());
}

std::vector<std::string> as_wine_user(const std::vector<std::string>& command)
{
    // "run" is the session script's own subcommand, as "user" is above. The script's path is not
    // included: the caller puts it in front, or passes it to run_native as the program.
    std::vector<std::string> words = {"run"};
    words.insert(words.end(), command.begin(), command.end());
    return words;
}

std::string wine_helper(const std::string& name)
{
    return (wine_programs() / ("talvikc_" + name + ".exe")).string();
}

ProcessResult run_windows(const std::filesystem::path& dir, const std::string& tail, const WindowsStart& start)
{
    // The tail goes in a file beside the programs: a command line of the
    // launcher could not hold the longest one.
    static std::atomic<int> runs = 0;
    // The counter gives runs on several threads a tail file each.
    const std::filesystem::path tail_file = wine_programs() / ("tail-" + std::to_string(++runs));
    write_file(tail_file, tail);
    hand_to_wine_user(tail_file);
    const std::string built = start.test_build ? windows_test_build_path(start.bits) : windows_program_path(start.bits);
    const std::string program = (wine_programs() / copied_name(built, start.bits)).string();
    // env sets the extra NAME=VALUE words for this run alone, so they must stand before "wine".
    // The helper run_tail then gets the program, the tail file and the handles, in that order.
    std::vector<std::string> command = {"env"};
    command.insert(command.end(), start.environment.begin(), start.environment.end());
    for (const std::string& word :
         {std::string("wine"), wine_helper("run_tail"), program, tail_file.string(), start.handles})
        command.push_back(word);
    const ProcessResult result =
        started_again_if_wine_failed([&] { return run_native(dir, as_wine_user(command), kSession, start.seconds); });
    // Removed only after the last try, because each new start reads the tail again.
    std::filesystem::remove(tail_file);
    return result;
}

std::string windows_tool_path(const std::string& tool, WindowsBits bits)
{
    return (wine_programs() / (tool + (bits == WindowsBits::Bits32 ? "32" : "") + ".exe")).string();
}

ProcessResult run_windows_tool(const std::filesystem::path& dir, const std::string& tool,
                               const std::vector<std::string>& arguments, WindowsBits bits)
{
    std::vector<std::string> command = {"wine", windows_tool_path(tool, bits)};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return started_again_if_wine_failed([&] { return run_native(dir, as_wine_user(command), kSession); });
}

std::string compare_windows_errors(const std::string& unix_errors, const std::string& windows_pattern,
                                   const Bytes& windows_errors, const std::string& unix_name,
                                   const std::string& windows_name)
{
    // A given pattern decides alone; the Unix text is then not looked at.
    if (!windows_pattern.empty()) {
        if (glob_match(windows_pattern, std::string(windows_errors.begin(), windows_errors.end()), true)) return {};
        return "expected " + windows_pattern + "came: " + windows_errors;
    }
    const std::vector<std::string> expected = lines_of(unix_errors), actual = lines_of(windows_errors);
    std::ostringstream account;
    // Equal counts are also what makes actual[i] valid in the loop below.
    if (expected.size() != actual.size()) {
        account << expected.size() << " line(s) expected, " << actual.size() << " came:\n" << windows_errors;
        return account.str();
    }
    // Counts each LF and those with a CR before it: "a\r\nb\n" gives 2 and 1, which is refused.
    // The check of the last byte catches a final line without an end, which lines_of would accept.
    // Empty output passes.
    std::size_t line_feeds = 0, line_ends = 0;
    for (std::size_t at = 0; (at = windows_errors.find('\n', at)) != std::string::npos; ++at, ++line_feeds)
        if (at > 0 && windows_errors[at - 1] == '\r') ++line_ends;
    if (line_ends != line_feeds || (!windows_errors.empty() && windows_errors.back() != '\n'))
        return "every line on standard error must end in CR LF:\n" + windows_errors;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string unix_prefix = unix_name + ": ";
        if (expected[i].rfind(unix_prefix, 0) != 0) return "unexpected Unix line " + expected[i];
        const std::string rest = expected[i].substr(unix_prefix.size());
        // The first ": " ends the subject. "talvikc: LASTCALL.FD: Permission denied" leaves
        // "LASTCALL.FD: Permission denied", which splits into subject "LASTCALL.FD" and reason
        // "Permission denied", so the Windows line must begin "talvikcw: LASTCALL.FD: ".
        const std::size_t split = rest.find(": ");
        if (split == std::string::npos) {  // a note of the program's own words alone
            if (actual[i] != windows_name + ": " + rest)
                account << "line " << i + 1 << ": expected " << windows_name << ": " << rest
                        << "\n     came: " << actual[i] << "\n";
            continue;
        }
        const std::string subject = rest.substr(0, split), reason = rest.substr(split + 2);
        const std::string want = windows_name + ": " + subject + ": ";
        // Windows's words come without their full stop: a note may go on
        // after them.
        const bool matches = is_unix_error_words(reason)
                                 ? actual[i].rfind(want, 0) == 0 && actual[i].size() > want.size() &&
                                       actual[i].back() != '.'
                                 : actual[i] == want + reason;
        if (!matches)
            account << "line " << i + 1 << ": expected " << want
                    << (is_unix_error_words(reason) ? "(Windows's words, no full stop)" : reason)
                    << "\n     came: " << actual[i] << "\n";
    }
    return account.str();
}

}  // namespace talvikc::e2e
