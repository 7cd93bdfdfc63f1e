// Shared checks of the end-to-end scenarios.
#include "scenarios/scenario.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>

namespace talvikc::e2e {
namespace {

// Folds only the letters A to Z, whatever the locale, so bytes from 0x80 up, such as a DOS code
// page's letters, stay as they are.
std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

// Makes console and log bytes readable in a failure message. The backslash itself comes out as
// \x5C, so an escape in the message can't be mistaken for text that the program really wrote.
std::string escaped(const std::string& bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned so that the shift and mask below give indexes 0 to 15: byte 0xE9 becomes
    // \xE9. As a negative char it would index before the table.
    for (unsigned char c : bytes) {
        if (c == '\n') {
            // The visible \n is followed by a real line break, so the message keeps the line
            // structure of the output.
            out += "\\n\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string replace_all(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text. With "\n" turned into "\r\n" it would otherwise
    // find the same LF again and never end. `from` must not be empty.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

// Finds a directory entry whatever the case of its letters. A directory that can't be read gives
// an empty path, just as a missing name does, because the error code keeps the iterator from
// throwing.
std::filesystem::path find_in(const std::filesystem::path& dir, const std::string& name)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error))
        if (lower(entry.path().filename().string()) == lower(name)) return entry.path();
    return {};
}

Bytes Outcome::file(const std::string& name) const
{
    // A name with a directory part is taken as spelled.
    const std::filesystem::path path =
        name.find('/') != std::string::npos ? dir_ / name : find_in(dir_, name);
    if (path.empty() || !std::filesystem::exists(path)) {
        // Records the failure here, so a missing file fails the test even where the caller expects
        // empty contents.
        ADD_FAILURE() << name << " is missing from " << dir_;
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Whether the name leads to a file (a link that leads nowhere does not,
// nor does a directory).
bool Outcome::exists(const std::string& name) const
{
    if (name.find('/') != std::string::npos) return std::filesystem::is_regular_file(dir_ / name);
    const std::filesystem::path path = find_in(dir_, name);
    return !path.empty() && std::filesystem::is_regular_file(path);
}

// Returns an empty string when the output matches, otherwise both texts in escaped form.
std::string compare_console(const std::string& expected, const Bytes& actual, bool dos_line_ends)
{
    // The address in a runtime error may differ from build to build, so " at address 1A2B:0040" in
    // the output becomes " at address XXXX:XXXX". Expected texts must hold the X form, as only the
    // output is rewritten.
    static const std::regex location(" at address [0-9A-F]{4}:[0-9A-F]{4}");
    const std::string normalised = std::regex_replace(actual, location, " at address XXXX:XXXX");
    const std::string wanted = dos_line_ends ? replace_all(expected, "\n", "\r\n") : expected;
    if (normalised == wanted) return {};
    return "expected:\n" + escaped(wanted) + "\nactual:\n" + escaped(normalised);
}

void expect_run(const Run& run, int exit_code, const Bytes& output, bool dos_line_ends)
{
    EXPECT_EQ(exit_code, run.exit_code);
    const std::string difference = compare_console(run.console, output, dos_line_ends);
    EXPECT_TRUE(difference.empty()) << difference;
}

// A failed ASSERT leaves only this function; expect_outcome still goes on to check the files.
void expect_log(const Outcome& outcome, const ExpectedLog& log)
{
    if (log.kind == ExpectedLog::Kind::Unchecked) return;
    if (log.kind == ExpectedLog::Kind::Absent) {
        EXPECT_FALSE(outcome.exists("TALVIKC.LOG")) << "a log was written";
        return;
    }
    if (!outcome.exists("TALVIKC.LOG")) {
        ADD_FAILURE() << "TALVIKC.LOG was not written";
        return;
    }
    const Bytes text = outcome.file("TALVIKC.LOG");
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n") << "the last line is not ended";
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        // Always finds an end, because the text was asserted to end in CR LF. Without that, npos +
        // 2 would wrap round to 1 and the loop would start over.
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    for (const std::string& line : lines)
        EXPECT_EQ(line.find('\n'), std::string::npos) << "a bare LF in " << escaped(line);
    EXPECT_EQ(lines.front(), "1.3, Compiled - 6/5/93");
    // Ten characters of date, a blank and eight of time make the 19 that are cut off below. The
    // blank before the dash in " - No caller waiting" belongs to the message.
    static const std::regex stamp("[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}");
    std::vector<std::string> messages;
    // Starts at the second line: the version line carries no time stamp.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        EXPECT_TRUE(line.size() >= 19 && std::regex_match(line.substr(0, 19), stamp))
            << "line " << i + 1 << " has no time stamp: " << escaped(line);
        // A line too short for a stamp is kept whole, so the messages after it still line up with
        // the expected ones.
        messages.push_back(line.size() >= 19 ? line.substr(19) : line);
    }
    EXPECT_EQ(messages, log.messages);
}

// Lists files at any depth by their path relative to `dir`, such as MAIN/USERS, sorted because
// directory order is not fixed. An error ends the walk quietly with what was found so far.
std::vector<std::string> regular_files_in(const std::filesystem::path& dir)
{
    std::vector<std::string> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (std::filesystem::is_regular_file(it->path())) files.push_back(it->path().lexically_relative(dir).string());
    std::sort(files.begin(), files.end());
    return files;
}

// Both ways: a file that appeared or vanished fails unless the scenario
// expects it (the log may always appear; its own check says when not).
void expect_same_files(const Scenario& scenario, const Outcome& outcome)
{
    const std::vector<std::string> now = regular_files_in(outcome.dir());
    const auto expected = [&](const std::string& name) {
        if (lower(name) == "talvikc.log") return true;
        for (const auto& [file, bytes] : scenario.expect_files)
            if (lower(file) == lower(name)) return true;
        return false;
    };
    // Names are matched here with their case, so a file that comes back as "users" instead of
    // "USERS" counts as one appeared and one vanished.
    for (const std::string& name : now)
        if (std::find(outcome.laid_out().begin(), outcome.laid_out().end(), name) == outcome.laid_out().end())
            EXPECT_TRUE(expected(name)) << name << " appeared";
    for (const std::string& name : outcome.laid_out()) {
        if (std::find(now.begin(), now.end(), name) != now.end() || lower(name) == "talvikc.log") continue;
        const bool absent = std::find(scenario.expect_absent.begin(), scenario.expect_absent.end(), name) !=
                            scenario.expect_absent.end();
        EXPECT_TRUE(absent) << name << " vanished";
    }
}

void expect_outcome(const Scenario& scenario, const Outcome& outcome)
{
    expect_log(outcome, scenario.log);
    expect_same_files(scenario, outcome);
    for (const auto& [name, bytes] : scenario.expect_files) {
        const Bytes actual = outcome.file(name);
        // Compared inside EXPECT_TRUE so that a mismatch reports the two sizes instead of dumping
        // binary contents.
        EXPECT_TRUE(actual == bytes) << name << " differs (" << actual.size() << " bytes, expected "
                                     << bytes.size() << ")";
    }
    for (const std::string& name : scenario.expect_absent)
        EXPECT_FALSE(outcome.exists(name)) << name << " should not exist";
    // For what a fixed table of bytes can't express, such as the clock fields that expect_lastcall
    // tests in LASTCALL.FD.
    if (scenario.check) scenario.check(outcome);
}

std::vector<BoardFile> operator+(std::vector<BoardFile> a, const std::vector<BoardFile>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Empty when no path is configured or the file can't be read. logoff_scenarios then leaves out its
// mixed host and DOS calls, and lay_out_on_host declines a scenario with an empty TALVIKC.EXE.
Bytes real_dos_executable()
{
    const std::string path = TALVIKC_DOS_EXE_PATH;
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::int64_t local_seconds_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Adding the zone's offset makes the count read as local wall time: 12:00 UTC at two hours
    // east gives 50,400 seconds into the day, minute 840, which is 14:00.
    return static_cast<std::int64_t>(now) + local.tm_gmtoff;
}

// Returns why the scenario can't be laid out, or an empty string when it is ready. The caller owns
// `small`, so the small file system outlasts this call.
std::string lay_out_on_host(const Scenario& scenario, const std::filesystem::path& dir,
                            std::optional<SmallFileSystem>& small,
                            const std::function<void(const std::filesystem::path&)>& hand_over)
{
    if (scenario.full_disk) {
        small.emplace(dir);
        if (!small->reason().empty()) return small->reason();
    }
    for (const BoardFile& file : scenario.files) {
        if (file.name == "TALVIKC.EXE" && file.bytes.empty()) return "no DOS build to copy";
        write_file(dir / file.name, file.bytes, file.read_only);
    }
    if (scenario.prepare) scenario.prepare(dir);
    if (hand_over) hand_over(dir);
    // Comes last, after the files, prepare and hand_over have done their writing.
    if (small) small->fill();
    return {};
}

// The runs share one directory and go in order, so a logoff run finds the record that an earlier
// logon run left.
void expect_unix_runs(const std::filesystem::path& dir, const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        SCOPED_TRACE("Unix program, tail: " + run.tail);
        const ProcessResult result = run_native(dir, split_tail(run.tail));
        expect_run(run, result.exit_code, result.output, false);
        EXPECT_EQ(result.errors, in_directory(run.host_errors, dir.string() + "/")) << "standard error";
    }
}

std::string in_directory(std::string errors, const std::string& directory)
{
    // Steps over the inserted directory, so a path that itself contained the marker would not be
    // replaced again.
    for (std::size_t at = 0; (at = errors.find(kRunDirectory, at)) != std::string::npos; at += directory.size())
        errors.replace(at, kRunDirectory.size(), directory);
    return errors;
}

// Builds the tables anew on each call, so logon minutes reckoned from the clock, as by
// minutes_ago, belong to the moment of that call.
std::vector<Scenario> all_scenarios()
{
    std::vector<Scenario> all;
    for (auto table : {driver_scenarios, handoff_scenarios, logoff_scenarios, fault_scenarios, wrong_file_scenarios}) {
        std::vector<Scenario> part = table();
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::vector<Scenario> scenarios_for(Program program)
{
    std::vector<Scenario> out;
    // The temporary vector lives until the loop ends, so its scenarios can be moved out instead of
    // copied.
    for (Scenario& s : all_scenarios())
        if (runs_on(s.facts, program)) out.push_back(std::move(s));
    return out;
}

}  // namespace talvikc::e2e
