// End-to-end scenarios: files laid out in a scratch directory, one or more
// runs of the real program there, and what each run must print and leave
// behind. One table serves every runner: the Unix program started
// directly, the DOS program started inside DOSBox and DOSBox-X, and the
// Windows program started under Wine.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/failure_report.hpp"
#include "support/fixtures.hpp"
#include "support/native_process.hpp"

namespace talvikc::e2e {

// What a program's host does, as far as a row of the table depends on it.
// A row names the facts it needs and those it cannot have, never a host.
enum class Fact : std::uint8_t {
    HostFiles,         // its files are this machine's own: links, directories,
                       // modes, sparse files, full disks, as a row makes them
    DriveLetters,      // a drive letter names a drive (a host without drives
                       // refuses every one)
    SwitchesAnywhere,  // a switch counts anywhere in the tail, since paths
                       // hold no '/' (else only where it begins a word)
    QuotedPaths,       // a path in double quotes is one path, blanks and all
    HelpOptions,       // --help and --version, alone, are options
    ByteNames,         // names are bytes: a byte above 127 is itself, two
                       // spellings are two files, a symbolic link shows as
                       // one, and the arguments form the command line
    OemNames,          // names are characters of the OEM code page, and the
                       // command line is one text of them; a device name
                       // (NUL) opens a device
};

// The programs that run the table, each with the facts of its host: the
// one list that a new host's program joins, and every row learns of it
// through the facts it names.
constexpr std::uint32_t bit(Fact fact) { return 1u << static_cast<int>(fact); }
#define TALVIKC_SCENARIO_PROGRAMS(X)                                                                        \
    X(Unix, bit(Fact::HostFiles) | bit(Fact::QuotedPaths) | bit(Fact::HelpOptions) | bit(Fact::ByteNames)) \
    X(Dos, bit(Fact::DriveLetters) | bit(Fact::SwitchesAnywhere))                                          \
    X(Windows, bit(Fact::HostFiles) | bit(Fact::DriveLetters) | bit(Fact::QuotedPaths) |                  \
                   bit(Fact::HelpOptions) | bit(Fact::OemNames))
enum class Program {
#define TALVIKC_SCENARIO_PROGRAM(name, facts) name,
    TALVIKC_SCENARIO_PROGRAMS(TALVIKC_SCENARIO_PROGRAM)
#undef TALVIKC_SCENARIO_PROGRAM
};
constexpr bool has_fact(Program program, Fact fact)
{
    constexpr std::uint32_t kFacts[] = {
#define TALVIKC_SCENARIO_FACTS(name, facts) facts,
        TALVIKC_SCENARIO_PROGRAMS(TALVIKC_SCENARIO_FACTS)
#undef TALVIKC_SCENARIO_FACTS
    };
    return (kFacts[static_cast<int>(program)] & bit(fact)) != 0;
}

// A program's own standard error for a run, where it notes another
// subject or reason than the Unix program does (the Windows program names
// a file as typed, not as found on disk): "\n" line ends, '*' for any text.
struct ProgramErrors {
    Program program;
    std::string errors;
};

// Where a note names the directory a run works in (a node's own
// TALVIKC.EXE and PCBOARD.SYS), the expected standard error says <DIR>:
// the directory as the host names it, with its separator at the end.
inline const std::string kRunDirectory = "<DIR>";
std::string in_directory(std::string errors, const std::string& directory);

struct Run {
    std::string tail;     // the command line after the program name, as typed
    std::string console;  // expected standard output with "\n" line ends; the
                          // location of a fatal-error report reads XXXX:XXXX
    int exit_code = 0;
    // The Unix program's standard error, exactly: the line that names the
    // file and the OS's reason after a failure that has them, else nothing.
    // The DOS program has no such line; the Windows program's has its own
    // name and Windows's words for the reason (see the Wine runner).
    std::string host_errors;
    // The programs that note otherwise, each with its own standard error.
    std::vector<ProgramErrors> own_errors;
};

// The own standard error of `program` for `run`, or "" where it notes as
// the Unix program does.
inline std::string own_errors_of(const Run& run, Program program)
{
    for (const ProgramErrors& own : run.own_errors)
        if (own.program == program) return own.errors;
    return "";
}

// The programs that run a scenario: those whose hosts have every fact the
// row needs and none that it lacks.
struct Facts {
    std::vector<Fact> needs;
    std::vector<Fact> lacks;
};
inline bool runs_on(const Facts& facts, Program program)
{
    for (const Fact fact : facts.needs)
        if (!has_fact(program, fact)) return false;
    for (const Fact fact : facts.lacks)
        if (has_fact(program, fact)) return false;
    return true;
}

// The host clock's span around a scenario's runs, in seconds since 1970 of
// the local time read as if it were UTC (the program's own reckoning).
struct ClockWindow {
    std::int64_t first = 0;
    std::int64_t last = 0;
};

// What a scenario left in its directory.
class Outcome {
public:
    // `laid_out`: the regular files of `dir` before the runs (regular_files_in).
    Outcome(std::filesystem::path dir, ClockWindow clock, std::vector<std::string> laid_out)
        : dir_(std::move(dir)), clock_(clock), laid_out_(std::move(laid_out))
    {
    }
    // Contents of a file, found without regard to case (DOS writes upper case).
    Bytes file(const std::string& name) const;
    bool exists(const std::string& name) const;
    const ClockWindow& clock() const { return clock_; }
    const std::filesystem::path& dir() const { return dir_; }
    const std::vector<std::string>& laid_out() const { return laid_out_; }

private:
    std::filesystem::path dir_;
    ClockWindow clock_;
    std::vector<std::string> laid_out_;
};

// The regular files below `dir` (links followed), as paths relative to it,
// sorted.
std::vector<std::string> regular_files_in(const std::filesystem::path& dir);

struct ExpectedLog {
    enum class Kind { Unchecked, Absent, Lines } kind = Kind::Unchecked;
    std::vector<std::string> messages;  // from line 2 on, without date and time
};

inline ExpectedLog log_absent() { return {ExpectedLog::Kind::Absent, {}}; }
inline ExpectedLog log_lines(std::vector<std::string> messages)
{
    return {ExpectedLog::Kind::Lines, std::move(messages)};
}


struct Scenario {
    std::string name;  // letters, digits and '_' (a test name)
    std::vector<BoardFile> files;
    std::vector<Run> runs;
    ExpectedLog log;                                       // after the last run
    std::vector<std::pair<std::string, Bytes>> expect_files;  // exact, after the last run
    std::vector<std::string> expect_absent;                // files that must not exist
    std::function<void(const Outcome&)> check;             // anything else
    Facts facts;  // where the row runs; none: on every program
    // DOS: start the TALVIKC.EXE of the scenario's directory itself (it must
    // be the real program), rather than one kept elsewhere.
    bool run_own_copy = false;
    // Runs of the Unix program before and after `runs`, in the same
    // directory: with the DOS and Windows runners they make a call that one
    // build starts and another finishes.
    std::vector<Run> host_runs_before;
    std::vector<Run> host_runs_after;
    // Host runner only: more layout once the files are written (links,
    // directories, sparse files), and a directory that is a small file
    // system left full after the layout.
    std::function<void(const std::filesystem::path&)> prepare;
    bool full_disk = false;
    // Standard output must be a file for `console` to hold: the runs show
    // a caller's text, which the screen draws otherwise (its control bytes
    // through the BIOS on DOS). A runner that reads the screen rather than
    // a file (DOSBox-X's) checks only the exit code; the screen itself is
    // the DOS screen test's to read.
    bool console_to_a_file = false;
};

// Test parameters print as their names.
inline void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

// Every scenario of every table.
std::vector<Scenario> all_scenarios();
// The scenarios that run on `program`.
std::vector<Scenario> scenarios_for(Program program);

// The tables, one per area of the program.
std::vector<Scenario> driver_scenarios();
std::vector<Scenario> handoff_scenarios();
std::vector<Scenario> logoff_scenarios();
std::vector<Scenario> fault_scenarios();
std::vector<Scenario> wrong_file_scenarios();

// Compares a run's standard output with the expectation, after turning the
// fatal-error location into XXXX:XXXX and, when dos_line_ends, CR LF into LF.
// Gives an empty string on a match, else a readable account of the change.
std::string compare_console(const std::string& expected, const Bytes& actual, bool dos_line_ends);

// Checks one run's exit code and console output.
void expect_run(const Run& run, int exit_code, const Bytes& output, bool dos_line_ends);

// Checks the final TALVIKC.LOG (every line CR LF, line 1 the version line,
// every later line a date, a blank, a time and the message).
void expect_log(const Outcome& outcome, const ExpectedLog& log);

// Checks everything but the console of a finished scenario.
void expect_outcome(const Scenario& scenario, const Outcome& outcome);

// Lays `scenario` out in `dir` for a program that runs on this host (the
// Unix one, or the Windows one under Wine): its files, its prepare step,
// `hand_over(dir)` where given (the directory to the user who runs the
// program), and for a full-disk scenario a small file system in `small`,
// left full. Gives why the scenario cannot run here, empty when it can.
std::string lay_out_on_host(const Scenario& scenario, const std::filesystem::path& dir,
                            std::optional<SmallFileSystem>& small,
                            const std::function<void(const std::filesystem::path&)>& hand_over = {});

// Runs the Unix program in `dir` for each of `runs`, each tail split into
// arguments at every blank, and checks its console, exit code and
// standard error.
void expect_unix_runs(const std::filesystem::path& dir, const std::vector<Run>& runs);

// The files of two lists, one after the other.
std::vector<BoardFile> operator+(std::vector<BoardFile> a, const std::vector<BoardFile>& b);

// The real DOS build, when it was built; empty otherwise.
Bytes real_dos_executable();

// Local time as if it were UTC, in seconds since 1970.
std::int64_t local_seconds_now();

}  // namespace talvikc::e2e
