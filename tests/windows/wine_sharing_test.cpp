// The sharing rules between two Windows processes, which Wine enforces as
// Windows does: another program (tests/windows/hold_file.cpp) holds one of
// the files with its own share mode while the Windows program runs. A file
// held against the run's access ends it with "Permission denied" after the
// short retry, the caller kept; a file held for a moment only is got past
// by the retry; the deny-none files (USERS, PCBOARD.SYS) may stay open in
// PCBoard meanwhile.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/failure_report.hpp"
#include "support/fixtures.hpp"
#include "support/native_process.hpp"
#include "windows/wine_process.hpp"
#include "scenarios/scenario.hpp"

namespace talvikc::e2e {
namespace {

// A holder process: started in `dir`, it holds `file`; release() closes
// its standard input, on which it ends.
class Holder {
public:
    Holder(const std::filesystem::path& dir, const std::string& file, const std::string& share,
           const std::string& milliseconds)
    {
        int input[2], output[2];
        if (pipe(input) != 0 || pipe(output) != 0) throw std::runtime_error("pipe failed");
        std::vector<std::string> words = {TALVIKC_WINE_SESSION};
        for (const std::string& w : as_wine_user({"wine", wine_helper("hold_file"), file, share})) words.push_back(w);
        if (!milliseconds.empty()) words.push_back(milliseconds);
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        child_ = fork();
        if (child_ == 0) {
            dup2(input[0], STDIN_FILENO);
            dup2(output[1], STDOUT_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            close(input[1]), close(output[0]);
            if (chdir(dir.c_str()) != 0) _exit(126);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(input[0]), close(output[1]);
        release_ = input[1];
        std::string said;
        char c;
        while (said.find("held") == std::string::npos && read(output[0], &c, 1) == 1) said += c;
        close(output[0]);
        held_ = said.find("held") != std::string::npos;
    }
    ~Holder() { release(); }
    bool held() const { return held_; }
    void release()
    {
        if (release_ >= 0) close(release_);
        release_ = -1;
        if (child_ > 0) waitpid(child_, nullptr, 0);
        child_ = -1;
    }

private:
    pid_t child_ = -1;
    int release_ = -1;
    bool held_ = false;
};

const std::string kLogoff = "USERS LASTCALL.FD";
const std::string kLogon = "USERS LASTCALL.FD /IN";
const UserFields kJohn = {"JOHN SMITH", "DALLAS, TX", 7, 12};
const std::string kJohnShown = kBanner + "John Smith               \nDallas, TX              \n 7 \n 12 \n";

struct Sharing {
    const char* name;
    std::string tail;
    const char* held_file;
    const char* share;          // the holder's share mode
    const char* milliseconds;   // "" for the whole run
    std::string console;        // with "\n" line ends
    int exit_code;
    bool caller_kept;           // TALVIKC.EXE unchanged
    bool waited;                // the run took the retry's second at least
};

void PrintTo(const Sharing& row, std::ostream* out) { *out << row.name; }

std::vector<Sharing> sharing_rows()
{
    const std::string denied = fatal("Permission denied");
    return {
        // FrontDoor, or another node's logoff run, holding LASTCALL.FD and
        // letting others in: the run opens it as every node does, deny
        // none, and writes its caller meanwhile.
        {"lastcall_shared_by_the_mailer", kLogoff, "LASTCALL.FD", "readwrite", "", kJohnShown, 0, false, false},
        // A mailer or editor holding it alone: the retry, then the report,
        // and the caller waits for the next logoff run.
        {"lastcall_held_alone_by_the_mailer", kLogoff, "LASTCALL.FD", "none", "", kJohnShown + denied, 255, true, true},
        {"lastcall_held_for_a_moment", kLogoff, "LASTCALL.FD", "none", "300", kJohnShown, 0, false, false},
        {"users_held_by_pcboard", kLogoff, "USERS", "readwrite", "", kJohnShown, 0, false, false},
        {"users_held_alone", kLogoff, "USERS", "none", "", kBanner + denied, 255, true, true},
        {"executable_held_against_writes", kLogon, "TALVIKC.EXE", "read", "", kBanner + denied, 255, true, true},
        // A reader that lets others read alone (a backup, a scanner): the
        // logon run must not take TALVIKC.EXE for reading alone past it,
        // which would end in a failed write instead of the hold.
        {"executable_read_by_another_program", kLogon, "TALVIKC.EXE", "reader", "", kBanner + denied, 255, true, true},
        {"node_file_held_by_pcboard", kLogon, "PCBOARD.SYS", "readwrite", "", kBanner, 0, false, false},
    };
}

class WineSharing : public testing::TestWithParam<Sharing> {};

TEST_P(WineSharing, Run)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(wine_not_installed());
    const Sharing& row = GetParam();
    ScratchDirectory dir(row.name);
    const Bytes executable = row.tail == kLogon ? exe_holding(0, 0) : exe_holding(1, 600);
    write_file(dir.path() / "USERS", user_record(kJohn));
    write_file(dir.path() / "LASTCALL.FD", lastcall_file());
    write_file(dir.path() / "TALVIKC.EXE", executable);
    write_file(dir.path() / "PCBOARD.SYS", node_file(1, 600));
    hand_to_wine_user(dir.path());
    Holder holder(dir.path(), row.held_file, row.share, row.milliseconds);
    ASSERT_TRUE(holder.held()) << "the holder did not open " << row.held_file;
    const auto started = std::chrono::steady_clock::now();
    const ProcessResult result = run_windows(dir.path(), row.tail);
    const auto took = std::chrono::steady_clock::now() - started;
    holder.release();
    EXPECT_EQ(result.exit_code, row.exit_code);
    EXPECT_EQ(compare_console(row.console, result.output, true), "");
    if (row.exit_code == 255)
        EXPECT_EQ(compare_windows_errors("", std::string("talvikcw: ") + row.held_file + ": *\n", result.errors), "");
    else
        EXPECT_EQ(result.errors, "");
    EXPECT_EQ(read_file(dir.path() / "TALVIKC.EXE") == executable, row.caller_kept) << "TALVIKC.EXE";
    // The retry's waits are 1 s in all: a run that took less never waited.
    // A slower machine makes every run longer, never shorter, so only the
    // lower bound is a rule; the upper one is a hang's, with room for Wine
    // starting on a loaded machine.
    if (row.waited) EXPECT_GE(took, std::chrono::milliseconds(1000)) << "no retry";
    if (!row.waited) EXPECT_LT(took, std::chrono::seconds(120)) << "the run hung";
    if (row.exit_code == 255) EXPECT_EQ(read_file(dir.path() / "LASTCALL.FD"), lastcall_file());
}

INSTANTIATE_TEST_SUITE_P(Wine, WineSharing, testing::ValuesIn(sharing_rows()),
                         [](const testing::TestParamInfo<Sharing>& info) { return info.param.name; });

}  // namespace
}  // namespace talvikc::e2e
