// The tools as Windows programs, under Wine, against the Unix tools: the
// inspector shows the same report of the same files, in CR LF lines, and
// a stored name in its own letters on a console of any code page; the
// sample board holds the bytes of the Unix tool's, replaces no file, and
// carries a call of talvikcw that both inspectors then show alike.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixtures.hpp"
#include "support/inspect_cases.hpp"
#include "support/native_process.hpp"
#include "windows/wine_process.hpp"

namespace talvikc::e2e {
namespace {

// Standard output or error in LF lines; a line that does not end in CR LF
// is counted in `bare`.
std::string without_crs(const std::string& text, int& bare)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ++bare;
        out += text[i];
    }
    return out;
}

struct ToolCase {
    const InspectCase* inspect;
    WindowsBits bits;
};

std::vector<ToolCase> tool_cases()
{
    std::vector<ToolCase> cases;
    for (const InspectCase& c : kInspectCases)
        for (const WindowsBits bits : {WindowsBits::Bits64, WindowsBits::Bits32}) cases.push_back({&c, bits});
    return cases;
}

class WindowsInspector : public testing::TestWithParam<ToolCase> {};

// The Unix inspector's table, run by both: the same exit status, the same
// report line for line, and on standard error the same words, except the
// system's own words for a file that cannot be read.
TEST_P(WindowsInspector, ShowsWhatTheUnixInspectorShows)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(wine_not_installed());
    const InspectCase& c = *GetParam().inspect;
    ScratchDirectory dir(std::string("wine-inspect-") + c.name);
    for (const BoardFile& f : c.files) write_file(dir.path() / f.name, f.bytes);
    hand_to_wine_user(dir.path());
    const ProcessResult unix_run = run_native(dir.path(), c.arguments, TALVIKC_INSPECT_PATH);
    const ProcessResult windows_run = run_windows_tool(dir.path(), "talvikc-inspect", c.arguments, GetParam().bits);
    ASSERT_EQ(unix_run.exit_code, c.exit_code) << unix_run.errors;
    EXPECT_EQ(windows_run.exit_code, c.exit_code) << windows_run.errors;
    int bare = 0;
    const std::string output = without_crs(windows_run.output, bare);
    EXPECT_EQ(bare, 0) << "lines without CR LF:\n" << windows_run.output;
    // A report that holds the system's words for an error has Windows's.
    if (c.exit_code != 1) EXPECT_EQ(output, unix_run.output);
    if (unix_run.errors.rfind("talvikc-inspect: ", 0) == 0)
        EXPECT_EQ(compare_windows_errors(unix_run.errors, "", windows_run.errors, "talvikc-inspect", "talvikc-inspect"),
                  "");
    else
        EXPECT_EQ(without_crs(windows_run.errors, bare), unix_run.errors);
    EXPECT_EQ(bare, 0) << "lines without CR LF:\n" << windows_run.errors;
    for (const BoardFile& f : c.files) EXPECT_TRUE(read_file(dir.path() / f.name) == f.bytes) << f.name << " changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsInspector, testing::ValuesIn(tool_cases()),
                         [](const testing::TestParamInfo<ToolCase>& info) {
                             return std::string(info.param.inspect->name) +
                                    (info.param.bits == WindowsBits::Bits32 ? "_32" : "_64");
                         });

// A stored name on a console: the characters of the DOS code page that
// PCBoard wrote, whichever code page the console has, never its bytes as
// another code page's characters.
TEST(WindowsInspectorOnAConsole, ShowsTheStoredLettersInAnyCodePage)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(wine_not_installed());
    ScratchDirectory dir("wine-inspect-console");
    write_file(dir.path() / "USERS", user_record({"M\x9ALLER, J\x99RG", "G\x94TEBORG"}));
    std::filesystem::copy_file(windows_tool_path("talvikc-inspect"), dir.path() / "talvikc-inspect.exe");
    hand_to_wine_user(dir.path());
    for (const char* code_page : {"437", "850", "1252", "65001"}) {
        std::vector<std::string> argv = {TALVIKC_WINE_SESSION};
        for (const std::string& w :
             as_wine_user({"env", "LC_ALL=C.UTF-8", "wine", "cmd", "/c",
                           std::string("chcp ") + code_page + " > NUL & talvikc-inspect.exe USERS:1 & echo DONE"}))
            argv.push_back(w);
        const TerminalChild child = start_on_terminal(argv, dir.path(), nullptr, true, 180);
        close(child.slave);
        std::string shown;
        const bool done = read_terminal_until(child.master, shown, "DONE", 150000);
        int status = 0;
        waitpid(child.pid, &status, 0);
        close(child.master);
        ASSERT_TRUE(done) << code_page << ": " << shown;
        EXPECT_NE(shown.find("stored             \"M\xC3\x9CLLER, J\xC3\x96RG "), std::string::npos)
            << code_page << ": " << shown;
        EXPECT_NE(shown.find("logoff run writes  \"G\xC3\xB6teborg\""), std::string::npos)
            << code_page << ": " << shown;
    }
}

// The four files of a sample board; TALVIKC.EXE where one was written.
struct Board {
    Bytes users, node, lastcall, exe;
};

Board board_in(const std::filesystem::path& pcb, const std::filesystem::path& users, const std::filesystem::path& fd)
{
    Board b{read_file(users / "USERS"), read_file(pcb / "PCBOARD.SYS"), read_file(fd / "LASTCALL.FD"), {}};
    if (std::filesystem::exists(pcb / "TALVIKC.EXE")) b.exe = read_file(pcb / "TALVIKC.EXE");
    return b;
}

// Both tools' boards hold the same bytes; the logon minute is the minute
// each tool ran, so it may differ by one.
void expect_same_board(const Board& windows, const Board& unix)
{
    EXPECT_TRUE(windows.users == unix.users);
    EXPECT_TRUE(windows.lastcall == unix.lastcall);
    EXPECT_TRUE(windows.exe == unix.exe);
    ASSERT_EQ(windows.node.size(), unix.node.size());
    const int apart = (read_le16(windows.node, 52) - read_le16(unix.node, 52) + 1440) % 1440;
    EXPECT_TRUE(apart == 0 || apart == 1) << "logon minutes " << read_le16(windows.node, 52) << " and "
                                          << read_le16(unix.node, 52);
    Bytes w = windows.node, u = unix.node;
    w.replace(52, 2, "..");
    u.replace(52, 2, "..");
    EXPECT_TRUE(w == u);
}

TEST(WindowsSampleBoard, HoldsTheUnixBoardsBytesInOneDirectory)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(wine_not_installed());
    ScratchDirectory dir("wine-sample-one");
    hand_to_wine_user(dir.path());
    const ProcessResult windows_run =
        run_windows_tool(dir.path(), "talvikc-sample-bbs", {"Board With Blanks", "--stub-exe"});
    ASSERT_EQ(windows_run.exit_code, 0) << windows_run.errors;
    ASSERT_EQ(run_native(dir.path(), {"unix", "--stub-exe"}, TALVIKC_SAMPLE_BBS_PATH).exit_code, 0);
    const auto windows_dir = dir.path() / "Board With Blanks", unix_dir = dir.path() / "unix";
    expect_same_board(board_in(windows_dir, windows_dir, windows_dir), board_in(unix_dir, unix_dir, unix_dir));
}

// A board of three nodes laid out by the Windows tool: each node directory
// with its own files, and each node's lines for cmd.exe.
TEST(WindowsSampleBoard, ABoardOfNodesWithTheirBatchLines)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(wine_not_installed());
    ScratchDirectory dir("wine-sample-nodes");
    hand_to_wine_user(dir.path());
    const ProcessResult made = run_native(
        dir.path(),
        as_wine_user({"wine", windows_tool_path("talvikc-sample-bbs"), "--nodes", "3", "--tree", "T", "--stub-exe"}),
        TALVIKC_WINE_SESSION);
    ASSERT_EQ(made.exit_code, 0) << made.errors;
    EXPECT_NE(made.output.find("  at logon:   cd /d T\\PCB\\NODE3\r\n              talvikcw T\\PCB\\MAIN\\USERS "
                               "T\\FD\\LASTCALL.FD /IN\r\n"),
              std::string::npos)
        << made.output;
    for (const char* node : {"NODE1", "NODE2", "NODE3"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "T" / "PCB" / node / "TALVIKC.EXE")) << node;
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "T" / "PCB" / node / "PCBOARD.SYS")) << node;
    }
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "T" / "PCB" / "MAIN" / "USERS"), 4u * 400);
}

// A file where a directory of the board must go: no board, and the reason
// is the file in the way, not a path that is missing behind it.
TEST(WindowsSampleBoard, AFileInTheWayIsNoDirectory)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(wine_not_installed());
    ScratchDirectory dir("wine-sample-in-the-way");
    write_file(dir.path() / "INWAY", "a file\r\n");
    hand_to_wine_user(dir.path());
    const ProcessResult made = run_native(
        dir.path(),
        as_wine_user({"wine", windows_tool_path("talvikc-sample-bbs"), "--tree", "INWAY\\BOARD", "--stub-exe"}),
        TALVIKC_WINE_SESSION);
    EXPECT_EQ(made.exit_code, 1);
    EXPECT_NE(made.errors.find("cannot make"), std::string::npos) << made.errors;
    EXPECT_NE(made.errors.find("cannot make INWAY\\BOARD\\PCB: Directory name invalid"), std::string::npos)
        << made.errors;
    EXPECT_TRUE(read_file(dir.path() / "INWAY") == "a file\r\n");
}

// In the read-me's layout, with the template beside the tool; then a second
// board over the first replaces nothing, and a call of talvikcw on the
// board shows alike in both inspectors.
TEST(WindowsSampleBoard, LaysOutTheReadMesBoardAndReplacesNoFile)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(wine_not_installed());
    ScratchDirectory dir("wine-sample-tree");
    const Bytes template_exe = standard_exe();
    std::filesystem::create_directory(dir.path() / "tools");
    std::filesystem::copy_file(windows_tool_path("talvikc-sample-bbs", WindowsBits::Bits32),
                               dir.path() / "tools" / "talvikc-sample-bbs.exe");
    write_file(dir.path() / "tools" / "TALVIKC.EXE", template_exe);
    hand_to_wine_user(dir.path());
    const std::vector<std::string> command = {"wine", (dir.path() / "tools" / "talvikc-sample-bbs.exe").string(),
                                              "--tree", "board"};
    const ProcessResult made = run_native(dir.path(), as_wine_user(command), TALVIKC_WINE_SESSION);
    ASSERT_EQ(made.exit_code, 0) << made.errors;
    EXPECT_NE(made.output.find("Sample board in board: PCBoard's directory board\\PCB, USERS in board\\PCB\\MAIN, "
                               "LASTCALL.FD in board\\FD\r\n"),
              std::string::npos)
        << made.output;
    ASSERT_EQ(
        run_native(dir.path(), {"--tree", "unix", "--exe", "tools/TALVIKC.EXE"}, TALVIKC_SAMPLE_BBS_PATH).exit_code, 0);
    const auto board = dir.path() / "board", unix_board = dir.path() / "unix";
    const Board first = board_in(board / "PCB", board / "PCB" / "MAIN", board / "FD");
    expect_same_board(first, board_in(unix_board / "PCB", unix_board / "PCB" / "MAIN", unix_board / "FD"));
    EXPECT_TRUE(first.exe == template_exe);

    const ProcessResult again = run_native(dir.path(), as_wine_user(command), TALVIKC_WINE_SESSION);
    EXPECT_EQ(again.exit_code, 1);
    EXPECT_NE(again.errors.find("exists already: a sample board replaces no file"), std::string::npos) << again.errors;
    const Board second = board_in(board / "PCB", board / "PCB" / "MAIN", board / "FD");
    EXPECT_TRUE(second.users == first.users && second.node == first.node && second.lastcall == first.lastcall &&
                second.exe == first.exe);

    const std::string tail = "MAIN\\USERS ..\\FD\\LASTCALL.FD";
    ASSERT_EQ(run_windows(board / "PCB", tail + " /IN").exit_code, 0);
    ASSERT_EQ(run_windows(board / "PCB", tail).exit_code, 0);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"TALVIKC.EXE", "PCBOARD.SYS", "MAIN\\USERS:2", "..\\FD\\LASTCALL.FD"},
          std::vector<std::string>{"--json", "TALVIKC.EXE", "..\\FD\\LASTCALL.FD"}}) {
        const ProcessResult unix_run = run_native(board / "PCB", arguments, TALVIKC_INSPECT_PATH);
        const ProcessResult windows_run = run_windows_tool(board / "PCB", "talvikc-inspect", arguments);
        int bare = 0;
        ASSERT_EQ(unix_run.exit_code, 0) << unix_run.errors;
        EXPECT_EQ(windows_run.exit_code, 0) << windows_run.errors;
        EXPECT_EQ(without_crs(windows_run.output, bare), unix_run.output);
        EXPECT_NE(unix_run.output.find("Mary Ann O'brien-smith"), std::string::npos) << unix_run.output;
    }
}

}  // namespace
}  // namespace talvikc::e2e
