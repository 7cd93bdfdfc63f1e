// A caller's hostile name and city on the DOS screen, in DOSBox and in
// DOSBox-X, both of which read ANSI sequences on the console as ANSI.SYS
// does: read back from the text screen itself (SCRDUMP.EXE), each byte of
// the name and city stands as a character in its cell, and no attribute
// has changed (grey on black, as the program clears the screen).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos/dosbox_x.hpp"
#include "dos/dos_layout.hpp"
#include "support/fixtures.hpp"
#include "support/hostile_text.hpp"
#include "support/native_process.hpp"

namespace talvikc::e2e {
namespace {

namespace fs = std::filesystem;

// One directory a row, D01, D02, ..., with its caller waiting.
std::vector<std::string> lay_out_rows(const fs::path& root)
{
    std::vector<std::string> dirs;
    const Bytes program = real_dos_executable();
    const Bytes dump = read_file(TALVIKC_DOS_SCREEN_DUMP_PATH);
    for (std::size_t i = 0; i < hostile_texts().size(); ++i) {
        const HostileText& row = hostile_texts()[i];
        const std::string dir = std::string("D") + (i < 9 ? "0" : "") + std::to_string(i + 1);
        write_file(root / dir / "USERS", user_record({row.text, row.text, 7, 12}));
        write_file(root / dir / "LASTCALL.FD", lastcall_file());
        write_file(root / dir / "TALVIKC.EXE", with_record(program, handoff_bytes(1, 600)));
        write_file(root / dir / "SCRDUMP.EXE", dump);
        dirs.push_back(dir);
    }
    return dirs;
}

// Checks the screen that row `i` left in `dir`.
void expect_screen(const fs::path& dir, const HostileText& row)
{
    SCOPED_TRACE(row.name);
    const Bytes screen = read_file(dir / "SCREEN.BIN");
    ASSERT_EQ(screen.size(), 4000u) << "no screen was read";
    const auto line = [&](int at, std::size_t width) {
        Bytes characters, attributes;
        for (std::size_t column = 0; column < width; ++column) {
            characters += screen[static_cast<std::size_t>(at) * 160 + column * 2];
            attributes += screen[static_cast<std::size_t>(at) * 160 + column * 2 + 1];
        }
        return std::pair{characters, attributes};
    };
    const auto [name, name_colours] = line(0, 80);
    const auto [city, city_colours] = line(1, 80);
    EXPECT_TRUE(name == padded(row.text, 80)) << "name line: " << name;
    EXPECT_TRUE(city == padded(row.text, 80)) << "city line: " << city;
    EXPECT_TRUE(line(2, 4).first == " 7  " && line(3, 4).first == " 12 ") << "the numbers moved";
    for (int at = 0; at < 25; ++at)
        EXPECT_TRUE(line(at, 80).second == Bytes(80, '\x07')) << "colours changed on line " << at;
    EXPECT_TRUE(read_file(dir / "TALVIKC.EXE") == with_record(real_dos_executable(), handoff_bytes(0, 0)))
        << "the call did not end";
}

TEST(DosScreen, CallerTextInDosBox)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(dosbox_not_installed());
    if (real_dos_executable().empty()) GTEST_SKIP() << "no DOS build";
    ScratchDirectory root("dos-screen");
    const std::vector<std::string> dirs = lay_out_rows(root.path());
    std::string batch = "@ECHO OFF\r\n";
    for (const std::string& dir : dirs)
        batch += "CD \\" + dir + "\r\nTALVIKC USERS LASTCALL.FD < NUL\r\nSCRDUMP\r\n";
    batch += "CD \\\r\nEXIT\r\n";
    write_file(root.path() / "RUN.BAT", batch);
    const ProcessResult session = run_dosbox(root.path(), 300);
    ASSERT_EQ(session.exit_code, 0) << session.errors;
    for (std::size_t i = 0; i < dirs.size(); ++i) expect_screen(root.path() / dirs[i], hostile_texts()[i]);
    if (HasFailure()) root.keep();
}

TEST(DosScreen, CallerTextInDosBoxX)
{
    TALVIKC_SKIP_UNLESS_INSTALLED(dosbox_x_not_installed());
    if (real_dos_executable().empty()) GTEST_SKIP() << "no DOS build";
    ScratchDirectory root("dos-screen-x");
    DosXPlan plan;
    plan.root = root.path() / "C";
    const std::vector<std::string> dirs = lay_out_rows(plan.root);
    for (const std::string& dir : dirs) {
        plan.commands.push_back({"\\" + dir, "TALVIKC USERS LASTCALL.FD"});
        plan.commands.push_back({"\\" + dir, "SCRDUMP"});
    }
    std::vector<DosXResult> results;
    const std::string error = run_dosbox_x(plan, root.path() / "results", results);
    if (error.find("not installed") != std::string::npos) GTEST_SKIP() << error;
    ASSERT_EQ(error, "");
    for (std::size_t i = 0; i < dirs.size(); ++i) expect_screen(plan.root / dirs[i], hostile_texts()[i]);
    if (HasFailure()) root.keep();
}

}  // namespace
}  // namespace talvikc::e2e
