// The TALVIKC benchmark: wall time, system calls, instructions and peak
// memory of a logon run and a logoff run of the native program, each
// against /bin/true; what names in another letter case cost; how the
// logoff run's cost grows with huge files and a crowded directory; calls a
// second with 1 to 64 nodes on one board, on tmpfs and on the disk; and the
// DOS program's size and memory. One line per figure, with its goal.
//   talvikc-bench TALVIKC TALVIKC_SAMPLE_BBS [DOS_EXE] [--pairs N]
#include <fcntl.h>
#include <spawn.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "records/handoff_record.hpp"

namespace {

// Every program the bench starts gets the small, fixed environment that a
// BBS batch file gives: the static C library's start-up reads every
// variable, so the caller's own environment would move the counts.
char run_path[] = "PATH=/usr/bin:/bin";
char* run_environment[] = {run_path, nullptr};

namespace fs = std::filesystem;
using Bytes = std::string;

struct Command {
    fs::path dir;
    std::vector<std::string> argv;  // argv[0] is the program
    std::function<void()> prime;    // puts the directory back before a run
};

Bytes read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_at(const fs::path& path, std::uint64_t offset, const Bytes& data)
{
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(offset));
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Runs a command with standard output and error thrown away; gives the
// wall time in seconds of the child from spawn to exit.
double timed_run(const Command& command, const std::vector<std::string>& wrapper = {})
{
    if (command.prime) command.prime();
    std::vector<std::string> words = wrapper;
    words.insert(words.end(), command.argv.begin(), command.argv.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (wrapper.empty()) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, command.dir.c_str());
    const auto start = std::chrono::steady_clock::now();
    pid_t child;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), run_environment) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int status;
    waitpid(child, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return std::chrono::duration<double>(end - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Alternates A, B, A, B ... and gives the median of the pair ratios B / A.
double median_ratio(const Command& a, const Command& b, int pairs)
{
    for (int i = 0; i < 5; ++i) timed_run(a), timed_run(b);  // warm the caches
    std::vector<double> ratios;
    for (int i = 0; i < pairs; ++i) {
        const double ta = timed_run(a);
        const double tb = timed_run(b);
        ratios.push_back(tb / ta);
    }
    return median(ratios);
}

// Runs a command under a measuring tool and gives what the tool wrote to
// the file it was told to write, or to standard error.
std::string measured_output(const Command& command, std::vector<std::string> wrapper, const fs::path& report)
{
    timed_run(command, wrapper);
    return read_file(report);
}

// The number (digits and thousands commas) that follows `label` and any
// blanks and colons in `text`; -1 when there is none.
long long first_number_after(const std::string& text, const std::string& label)
{
    std::size_t at = text.find(label);
    if (at == std::string::npos) return -1;
    at += label.size();
    while (at < text.size() && (text[at] == ' ' || text[at] == ':' || text[at] == '\t')) ++at;
    std::string digits;
    for (; at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == ','); ++at)
        if (text[at] != ',') digits += text[at];
    return digits.empty() ? -1 : std::stoll(digits);
}

long long system_calls(const Command& command, const fs::path& scratch)
{
    const fs::path report = scratch / "strace.txt";
    std::istringstream text(measured_output(command, {"strace", "-f", "-c", "-o", report.string()}, report));
    // The last row: % time, seconds, usecs/call, calls, [errors,] "total".
    for (std::string row; std::getline(text, row);) {
        std::istringstream words(row);
        std::vector<std::string> columns{std::istream_iterator<std::string>(words), {}};
        if (columns.size() >= 5 && columns.back() == "total") return std::stoll(columns[3]);
    }
    return -1;
}

// Directories opened for reading during a run: each is one scan.
long long directory_scans(const Command& command, const fs::path& scratch)
{
    const fs::path report = scratch / "scans.txt";
    const std::string text = measured_output(command, {"strace", "-f", "-e", "trace=openat", "-o", report.string()}, report);
    long long scans = 0;
    for (std::size_t at = text.find("O_DIRECTORY"); at != std::string::npos; at = text.find("O_DIRECTORY", at + 1)) ++scans;
    return scans;
}

long long instructions(const Command& command, const fs::path& scratch)
{
    const fs::path report = scratch / "callgrind.txt";
    measured_output(command,
                    {"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                     "--log-file=" + report.string()},
                    report);
    return first_number_after(read_file(report), "Collected");
}

long long peak_rss_kib(const Command& command, const fs::path& scratch)
{
    const fs::path report = scratch / "time.txt";
    std::vector<double> values;
    for (int i = 0; i < 5; ++i) {
        const std::string text = measured_output(command, {"/usr/bin/time", "-v", "-o", report.string()}, report);
        values.push_back(static_cast<double>(first_number_after(text, "Maximum resident set size (kbytes)")));
    }
    return static_cast<long long>(median(values));
}

void line(const std::string& figure, const std::string& value, const std::string& goal, bool met)
{
    std::printf("%-62s %16s   goal %-10s %s\n", figure.c_str(), value.c_str(), goal.c_str(), met ? "met" : "MISSED");
}

std::string fixed(double value, int digits = 2)
{
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(digits);
    out << value;
    return out.str();
}

// A record as the program stores it.
Bytes handoff_bytes(std::int16_t user_record_number, std::int16_t logon_minute)
{
    const auto bytes = talvikc::encode_handoff_record({user_record_number, logon_minute});
    return Bytes(bytes.begin(), bytes.end());
}

// The directory's TALVIKC.EXE, under whatever letter case it has there.
fs::path find_exe(const fs::path& dir)
{
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](char c) { return std::toupper(c); });
        if (name == "TALVIKC.EXE") return entry.path();
    }
    return dir / "TALVIKC.EXE";
}

// Renames the BBS files of `dir` to lower case ("users") or to a mixed case
// that only a directory scan finds ("Users").
void respell(const fs::path& dir, bool mixed)
{
    for (const char* name : {"USERS", "LASTCALL.FD", "TALVIKC.EXE", "PCBOARD.SYS"}) {
        std::string spelled = name;
        for (std::size_t i = mixed ? 1 : 0; i < spelled.size(); ++i) spelled[i] = static_cast<char>(std::tolower(spelled[i]));
        fs::rename(dir / name, dir / spelled);
    }
}

// What the sections share: the programs, the scratch directories, and the
// standard runs on a small sample BBS.
struct Bench {
    fs::path talvikc, sample_bbs, dos_exe, root, scratch;
    int pairs = 200;
    Command true_run, logon, logoff;

    // A sample BBS directory, under `under` (default: the scratch root);
    // with the DOS program as TALVIKC.EXE when built.
    fs::path make_bbs(const std::string& name, const fs::path& under = {}) const
    {
        const fs::path dir = (under.empty() ? root : under) / name;
        fs::create_directories(dir);
        const bool real = !dos_exe.empty() && fs::exists(dos_exe);
        const std::string command = sample_bbs.string() + " " + dir.string() + (real ? "" : " --stub-exe");
        if (std::system(command.c_str()) != 0) std::exit(1);
        if (real) fs::copy_file(dos_exe, dir / "TALVIKC.EXE", fs::copy_options::overwrite_existing);
        return dir;
    }

    // A logoff run transfers the caller saved in TALVIKC.EXE: save one
    // before every run, outside the measured part.
    Command logoff_in(const fs::path& dir, std::int16_t record_number,
                      std::vector<std::string> paths = {"USERS", "LASTCALL.FD"}) const
    {
        const fs::path exe_path = find_exe(dir);
        const Bytes exe = read_file(exe_path).substr(0, 6);
        std::uint8_t header[talvikc::kExecutableHeaderSize];
        std::copy_n(exe.begin(), sizeof header, header);
        const std::uint64_t offset = static_cast<std::uint64_t>(talvikc::handoff_position_for(header)) - 1;
        std::vector<std::string> argv{talvikc.string()};
        argv.insert(argv.end(), paths.begin(), paths.end());
        return Command{dir, argv, [exe_path, offset, record_number] {
                           write_at(exe_path, offset, handoff_bytes(record_number, 600));
                       }};
    }
};

void wall_times(const Bench& b)
{
    const double logon_ratio = median_ratio(b.true_run, b.logon, b.pairs);
    line("logon run wall time / /bin/true (median of pairs)", fixed(logon_ratio), "<= 1.1", logon_ratio <= 1.1);
    const double logoff_ratio = median_ratio(b.true_run, b.logoff, b.pairs);
    line("logoff run wall time / /bin/true (median of pairs)", fixed(logoff_ratio), "<= 1.1", logoff_ratio <= 1.1);
}

constexpr long kTmpfsMagic = 0x01021994;

// The file system a directory lies on, by name where it is a common one.
std::string file_system_of(const fs::path& dir)
{
    struct statfs info;
    if (statfs(dir.c_str(), &info) != 0) return "unknown";
    switch (static_cast<long>(info.f_type)) {
    case kTmpfsMagic: return "tmpfs";
    case 0xEF53: return "ext4";
    case 0x58465342: return "xfs";
    case 0x9123683E: return "btrfs";
    case 0x794C7630: return "overlayfs";
    default: {
        char hex[32];
        std::snprintf(hex, sizeof hex, "type %lx", static_cast<long>(info.f_type));
        return hex;
    }
    }
}

// A logoff run commits LASTCALL.FD before it clears the record: on tmpfs
// the commit costs nothing, on a disk it waits for the disk. The same run
// in a directory on a disk file system, where this machine has one, beside
// the run on the scratch root's file system.
void disk_beside_root(const Bench& b, const std::string& root_system)
{
    std::string disk;
    for (const char* candidate : {"/var/tmp", "/tmp"})
        if (fs::is_directory(candidate) && file_system_of(candidate) != "tmpfs" && access(candidate, W_OK) == 0) {
            disk = candidate;
            break;
        }
    if (disk.empty() || root_system != "tmpfs") {
        std::printf("no tmpfs and disk file system side by side here: no disk / tmpfs ratio\n");
        return;
    }
    std::string pattern = disk + "/talvikc-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    const fs::path dir = b.make_bbs("bbs", pattern);
    timed_run(Command{dir, {b.talvikc.string(), "USERS", "LASTCALL.FD", "/IN"}, {}});
    const Command logoff = b.logoff_in(dir, 2);
    const std::string system = file_system_of(disk);
    line("logoff run wall time / /bin/true, on " + system + " (" + disk + ")",
         fixed(median_ratio(Command{dir, {"/bin/true"}, {}}, logoff, b.pairs)), "-", true);
    line("logoff run wall time, " + system + " / tmpfs", fixed(median_ratio(b.logoff, logoff, b.pairs)), "-", true);
    fs::remove_all(pattern);
}

void system_calls_and_instructions(const Bench& b)
{
    const long long true_calls = system_calls(b.true_run, b.scratch);
    const long long logon_calls = system_calls(b.logon, b.scratch);
    const long long logoff_calls = system_calls(b.logoff, b.scratch);
    line("system calls of /bin/true, from execve", std::to_string(true_calls), "-", true);
    line("system calls of a logon run, from execve", std::to_string(logon_calls), "-", true);
    line("system calls of a logoff run, from execve", std::to_string(logoff_calls), "<= 50", logoff_calls <= 50);

    const long long true_ir = instructions(b.true_run, b.scratch);
    const long long logon_ir = instructions(b.logon, b.scratch);
    const long long logoff_ir = instructions(b.logoff, b.scratch);
    line("instructions of /bin/true (callgrind)", std::to_string(true_ir), "-", true);
    line("instructions of a logon run (callgrind)", std::to_string(logon_ir), "-", true);
    line("instructions of a logoff run (callgrind)", std::to_string(logoff_ir), "<= 64000",
         logoff_ir > 0 && logoff_ir <= 64000);
}

// How names whose letter case differs from the typed one are found: the
// lower-case spelling by one stat, other spellings by one scan per name.
void name_lookup(const Bench& b)
{
    const long long exact_calls = system_calls(b.logoff, b.scratch);
    const fs::path lower = b.make_bbs("lower-case");
    respell(lower, false);
    const Command lower_logoff = b.logoff_in(lower, 2);
    const long long lower_calls = system_calls(lower_logoff, b.scratch);
    line("system calls, lower-case names on disk, more than exact names", std::to_string(lower_calls - exact_calls),
         "<= 3", lower_calls - exact_calls <= 3);

    const fs::path mixed = b.make_bbs("mixed-case");
    respell(mixed, true);
    const long long scans = directory_scans(b.logoff_in(mixed, 2), b.scratch);
    line("directory scans, mixed-case names (3 names looked up)", std::to_string(scans), "<= 3", scans >= 0 && scans <= 3);

    // A crowded directory: 100,000 other files beside the BBS files.
    const fs::path crowded_exact = b.make_bbs("crowded-exact");
    const fs::path crowded_lower = b.make_bbs("crowded-lower");
    for (const fs::path& dir : {crowded_exact, crowded_lower})
        for (int i = 0; i < 100000; ++i) std::ofstream(dir / ("OTHER" + std::to_string(i) + ".DAT"));
    respell(crowded_lower, false);
    const double ratio = median_ratio(b.logoff_in(crowded_exact, 2), b.logoff_in(crowded_lower, 2), b.pairs / 2);
    line("logoff wall time, 100,000 other files: lower-case / exact names", fixed(ratio), "<= 1.3", ratio <= 1.3);
}

// The same logoff run with one thing made huge.
void growth(const Bench& b)
{
    struct Growth {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::int16_t record_number;
    };
    const Growth growths[] = {
        {"2 GiB sparse USERS, record 32,767",
         [](const fs::path& dir) {
             const Bytes users = read_file(dir / "USERS");
             fs::resize_file(dir / "USERS", 2ull << 30);
             write_at(dir / "USERS", 32766ull * 400, users.substr(400, 400));
         },
         32767},
        {"100 MiB LASTCALL.FD",
         [](const fs::path& dir) {
             std::ofstream out(dir / "LASTCALL.FD", std::ios::binary | std::ios::app);
             const Bytes chunk(1 << 20, 'F');
             for (int i = 0; i < 100; ++i) out << chunk;
         },
         2},
        {"16 MiB TALVIKC.EXE-like file",
         [](const fs::path& dir) {
             Bytes exe(511 + 32766ull * 512, 'E');  // the largest image a header describes
             exe.replace(0, 2, "MZ");
             const auto header = std::span(reinterpret_cast<std::uint8_t*>(exe.data()), 6);
             talvikc::put_u16(header, 2, 511);
             talvikc::put_u16(header, 4, 32767);
             std::ofstream(dir / "TALVIKC.EXE", std::ios::binary) << exe;
         },
         2},
        {"10,000 other files in the directory",
         [](const fs::path& dir) {
             for (int i = 0; i < 10000; ++i) std::ofstream(dir / ("OTHER" + std::to_string(i) + ".DAT")) << i;
         },
         2},
    };
    for (const Growth& g : growths) {
        const fs::path dir = b.make_bbs(std::string("growth-") + std::to_string(&g - growths));
        g.make(dir);
        const double ratio = median_ratio(b.logoff, b.logoff_in(dir, g.record_number), b.pairs / 2);
        line(std::string("logoff wall time, ") + g.what + " / small", fixed(ratio), "<= 1.1", ratio <= 1.1);
    }
}

void peak_memory(const Bench& b)
{
    const long long true_rss = peak_rss_kib(b.true_run, b.scratch);
    const long long logon_rss = peak_rss_kib(b.logon, b.scratch);
    const long long logoff_rss = peak_rss_kib(b.logoff, b.scratch);
    line("peak resident memory of /bin/true (KiB)", std::to_string(true_rss), "-", true);
    const double logon_rss_ratio = static_cast<double>(logon_rss) / static_cast<double>(true_rss);
    const double logoff_rss_ratio = static_cast<double>(logoff_rss) / static_cast<double>(true_rss);
    line("peak resident memory, logon run / /bin/true",
         fixed(logon_rss_ratio) + " (" + std::to_string(logon_rss) + " KiB)", "<= 1.2", logon_rss_ratio <= 1.2);
    line("peak resident memory, logoff run / /bin/true",
         fixed(logoff_rss_ratio) + " (" + std::to_string(logoff_rss) + " KiB)", "<= 1.2", logoff_rss_ratio <= 1.2);
}

// A board of `nodes` nodes on one USERS and one LASTCALL.FD under
// `under`: NODE1, NODE2, ... each with its own TALVIKC.EXE and PCBOARD.SYS.
fs::path make_node_board(const Bench& b, const fs::path& under, int nodes)
{
    const fs::path board = b.make_bbs("board", under);
    for (int node = 1; node <= nodes; ++node) {
        const fs::path dir = board / ("NODE" + std::to_string(node));
        fs::create_directories(dir);
        fs::copy_file(board / "TALVIKC.EXE", dir / "TALVIKC.EXE");
        fs::copy_file(board / "PCBOARD.SYS", dir / "PCBOARD.SYS");
        // A caller of its own on each node, by the logon minute: two nodes
        // that wrote the same bytes into LASTCALL.FD could not be told from
        // a write that never landed.
        Bytes minute(2, '\0');
        talvikc::put_u16(std::span(reinterpret_cast<std::uint8_t*>(minute.data()), 2), 0,
                         static_cast<std::uint16_t>(node * 7 % 1440));
        write_at(dir / "PCBOARD.SYS", 52, minute);
    }
    return board;
}

// Calls a second: every node takes `calls` calls (a logon run and a
// logoff run each) back to back, all nodes side by side; the same count of
// /bin/true pairs, started the same way, beside it.
double calls_per_second(const fs::path& board, int nodes, int calls, const std::vector<std::string>& logon,
                        const std::vector<std::string>& logoff)
{
    std::vector<std::thread> threads;
    const auto start = std::chrono::steady_clock::now();
    for (int node = 1; node <= nodes; ++node)
        threads.emplace_back([&, node] {
            const fs::path dir = board / ("NODE" + std::to_string(node));
            for (int call = 0; call < calls; ++call) {
                timed_run(Command{dir, logon, {}});
                timed_run(Command{dir, logoff, {}});
            }
        });
    for (std::thread& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return nodes * calls / seconds;
}

void many_nodes(const Bench& b)
{
    std::vector<std::pair<std::string, fs::path>> places = {{file_system_of(b.root), b.root}};
    for (const char* candidate : {"/var/tmp", "/tmp"})
        if (fs::is_directory(candidate) && file_system_of(candidate) != file_system_of(b.root) &&
            access(candidate, W_OK) == 0) {
            places.push_back({file_system_of(candidate), candidate});
            break;
        }
    const std::vector<std::string> logon = {b.talvikc.string(), "../USERS", "../LASTCALL.FD", "/IN"};
    const std::vector<std::string> logoff = {b.talvikc.string(), "../USERS", "../LASTCALL.FD"};
    const int calls = std::max(10, b.pairs / 4);
    for (const auto& [system, parent] : places) {
        std::string pattern = (parent / "talvikc-bench-nodes-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) continue;
        for (const int nodes : {1, 2, 4, 8, 16, 32, 64}) {
            const fs::path board = make_node_board(b, fs::path(pattern) / std::to_string(nodes), nodes);
            const double talvikc = calls_per_second(board, nodes, calls, logon, logoff);
            const double truth = calls_per_second(board, nodes, calls, {"/bin/true"}, {"/bin/true"});
            line("calls a second, " + std::to_string(nodes) + " node(s) on " + system + " (/bin/true pairs)",
                 fixed(talvikc, 0) + " (" + fixed(truth, 0) + ")", "-", true);
        }
        fs::remove_all(pattern);
    }
}

void dos_program(const Bench& b)
{
    if (b.dos_exe.empty() || !fs::exists(b.dos_exe)) {
        std::printf("DOS TALVIKC.EXE not built: no DOS figures\n");
        return;
    }
    const Bytes exe = read_file(b.dos_exe);
    const unsigned minalloc = static_cast<unsigned char>(exe[10]) | static_cast<unsigned char>(exe[11]) << 8;
    const unsigned header = (static_cast<unsigned char>(exe[8]) | static_cast<unsigned char>(exe[9]) << 8) * 16u;
    const std::size_t memory = exe.size() - header + minalloc * 16u;
    line("DOS TALVIKC.EXE size (bytes)", std::to_string(exe.size()), "<= 15360", exe.size() <= 15360);
    line("DOS memory asked: image + e_minalloc (bytes)", std::to_string(memory), "<= 32768", memory <= 32768);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: talvikc-bench TALVIKC TALVIKC_SAMPLE_BBS [DOS_EXE] [--pairs N]\n";
        return 2;
    }
    Bench b;
    b.talvikc = fs::absolute(argv[1]);
    b.sample_bbs = fs::absolute(argv[2]);
    for (int i = 3; i < argc; ++i) {
        if (std::string(argv[i]) == "--pairs" && i + 1 < argc) b.pairs = std::atoi(argv[++i]);
        else b.dos_exe = argv[i];
    }
    // The figures with goals measure the program, not the disk: their
    // directories lie on tmpfs where the machine has one, since a logoff
    // run waits for the disk to take LASTCALL.FD. disk_and_tmpfs shows
    // what the disk adds.
    const std::string parent = file_system_of("/dev/shm") == "tmpfs" && access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    const std::string root_system = file_system_of(parent);
    std::string pattern = parent + "/talvikc-bench-XXXXXX";
    b.root = mkdtemp(pattern.data());
    b.scratch = b.root / "reports";
    fs::create_directories(b.scratch);

    const fs::path small = b.make_bbs("small");
    b.true_run = Command{small, {"/bin/true"}, {}};
    b.logon = Command{small, {b.talvikc.string(), "USERS", "LASTCALL.FD", "/IN"}, {}};
    timed_run(b.logon);  // creates the record once, so that every later run writes in place
    b.logoff = b.logoff_in(small, 2);

    std::printf("TALVIKC benchmark: %d alternating pairs per ratio, %s, in %s (%s); every run in the environment %s\n\n",
                b.pairs, b.talvikc.c_str(), parent.c_str(), root_system.c_str(), run_path);
    wall_times(b);
    disk_beside_root(b, root_system);
    system_calls_and_instructions(b);
    std::printf("\n");
    name_lookup(b);
    std::printf("\n");
    growth(b);
    std::printf("\n");
    peak_memory(b);
    std::printf("\n");
    many_nodes(b);
    std::printf("\n");
    dos_program(b);
    fs::remove_all(b.root);
    return 0;
}
