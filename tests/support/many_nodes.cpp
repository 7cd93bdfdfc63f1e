// A board of several nodes on one host directory: see many_nodes.hpp.
#include "support/many_nodes.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

#include "records/handoff_record.hpp"

namespace talvikc::e2e {
namespace {

namespace fs = std::filesystem;

// Caller n of the board: user record n.
UserFields caller_of(int user)
{
    // The level wraps at 256 to fit its byte, so callers 1 and 257 share level 1 and the name and
    // city tell them apart. The times on fit a signed sixteen-bit number up to caller 31767.
    return {"CALLER " + std::to_string(user), "CITY " + std::to_string(user), static_cast<std::uint8_t>(user % 256),
            static_cast<std::int16_t>(1000 + user)};
}

Bytes users_of(int callers)
{
    Bytes users;
    for (int user = 1; user <= callers; ++user) users += user_record(caller_of(user));
    return users;
}

// The first 76 bytes of the second record that caller n's logoff writes:
// the mixed-case name and city and the two numbers.
Bytes record_start_of(int user)
{
    const std::string name = "Caller " + std::to_string(user);
    const std::string city = "City " + std::to_string(user);
    const UserFields fields = caller_of(user);
    // 1 + 30 + 1 + 40 + 2 + 2 = 76 bytes; node_board_fault judges the point and the time behind
    // them apart.
    return static_cast<char>(name.size()) + padded(name, 30) + static_cast<char>(city.size()) + padded(city, 40) +
           le16(fields.security_level) + le16(static_cast<std::uint16_t>(fields.times_on));
}

// Why a node's TALVIKC.EXE is not `exe` with its record cleared.
std::string executable_fault(const Bytes& after, const Bytes& exe)
{
    if (exe.size() < kExecutableHeaderSize) return "the laid-out executable has no header";
    std::array<std::uint8_t, kExecutableHeaderSize> header;
    for (std::size_t i = 0; i < header.size(); ++i) header[i] = static_cast<std::uint8_t>(exe[i]);
    const std::size_t position = static_cast<std::size_t>(handoff_position_for(header));
    if (position == 0) return "the laid-out executable has no place for the record";
    // The position counts from 1, as 0 means no place, while string offsets count from 0.
    const std::size_t offset = position - 1;
    if (after.size() < offset + kHandoffRecordSize) return "ends before its hand-off record";
    // The laid-out file may end before the record's place: then only the bytes it has can be
    // compared, not those a run adds to reach the record.
    if (after.substr(0, std::min(exe.size(), offset)) != exe.substr(0, std::min(exe.size(), offset)))
        return "its load image changed";
    if (after.substr(offset, kHandoffRecordSize) != Bytes(kHandoffRecordSize, '\0'))
        return "a caller is still waiting in it";
    return "";
}

}  // namespace

std::string node_directory(int node) { return "NODE" + std::to_string(node); }

void lay_out_node_board(const fs::path& root, int nodes, int calls, const Bytes& exe)
{
    write_file(root / "USERS", users_of(nodes * calls));
    // Two records take 168 bytes; the 32 behind them let node_board_fault see whether a run
    // disturbs or cuts off what follows.
    write_file(root / "LASTCALL.FD", lastcall_file(200));
    for (int node = 1; node <= nodes; ++node) write_file(root / node_directory(node) / "TALVIKC.EXE", exe);
}

Bytes node_file_for(int node, int call, int calls)
{
    // With 5 calls a node, call 3 of node 2 is user 1 * 5 + 3 = 8. No two calls share a user, so
    // the record left at the end names one call.
    const int user = (node - 1) * calls + call;
    // The remainder keeps the minute within 0 to 1439, the minutes of a day: user 1440 gets 0,
    // where 1440 itself would name nobody.
    return node_file(static_cast<std::int16_t>(user), static_cast<std::int16_t>(user % 1440));
}

std::vector<std::string> run_nodes(const fs::path& root, int nodes, int calls, const NodeRun& run,
                                   const std::function<void(const fs::path&)>& hand_over)
{
    // Each thread appends to its own node's list and the outer vector is never resized, so no lock
    // is needed.
    std::vector<std::vector<std::string>> failures(static_cast<std::size_t>(nodes));
    std::atomic<int> ready = 0;
    std::vector<std::thread> threads;
    for (int node = 1; node <= nodes; ++node)
        threads.emplace_back([&, node] {
            const fs::path dir = root / node_directory(node);
            // The nodes wait here until the last thread has counted itself; otherwise the first
            // could be through its calls before the others begin, and the runs would not overlap.
            ++ready;
            while (ready < nodes) std::this_thread::yield();
            for (int call = 1; call <= calls; ++call) {
                write_file(dir / "PCBOARD.SYS", node_file_for(node, call, calls));
                if (hand_over) hand_over(dir / "PCBOARD.SYS");
                // The logon run comes first because it saves the record that the logoff run works
                // from. A failure is noted and the node goes on with its calls.
                for (const bool logon : {true, false}) {
                    const ProcessResult result = run(dir, logon);
                    if (result.exit_code != 0)
                        failures[static_cast<std::size_t>(node - 1)].push_back(
                            node_directory(node) + ", call " + std::to_string(call) + (logon ? ", logon" : ", logoff") +
                            ": exit " + std::to_string(result.exit_code) + "\n" + result.output + result.errors);
                }
            }
        });
    // The threads hold references to this function's locals, so all must end before the lists are
    // read or the function returns.
    for (std::thread& thread : threads) thread.join();
    std::vector<std::string> all;
    for (const std::vector<std::string>& node : failures) all.insert(all.end(), node.begin(), node.end());
    return all;
}

std::string node_board_fault(const fs::path& root, int nodes, int calls, const Bytes& exe, std::int64_t first,
                             std::int64_t last)
{
    if (read_file(root / "USERS") != users_of(nodes * calls)) return "USERS changed";
    for (int node = 1; node <= nodes; ++node) {
        const std::string fault = executable_fault(read_file(root / node_directory(node) / "TALVIKC.EXE"), exe);
        if (!fault.empty()) return node_directory(node) + "/TALVIKC.EXE: " + fault;
    }
    const Bytes before = lastcall_file(200);
    const Bytes after = read_file(root / "LASTCALL.FD");
    // The size is settled first: substr(168) on a file shorter than that would throw.
    if (after.size() != before.size()) return "LASTCALL.FD is " + std::to_string(after.size()) + " bytes long";
    if (after.substr(0, 84) != before.substr(0, 84)) return "LASTCALL.FD's first record changed";
    if (after.substr(168) != before.substr(168)) return "LASTCALL.FD's bytes from 168 on changed";
    const Bytes second = after.substr(84, 84);
    int writer = 0;
    // Which caller wrote last depends on how the nodes ran, so each is tried in turn; a record
    // mixed from two callers matches none.
    for (int user = 1; user <= nodes * calls && writer == 0; ++user)
        if (second.substr(0, 76) == record_start_of(user)) writer = user;
    if (writer == 0) return "LASTCALL.FD's second record is no caller's, whole";
    if (second.substr(78, 2) != before.substr(84 + 78, 2)) return "FrontDoor's bytes 78 and 79 changed";
    const std::int64_t time = static_cast<std::int32_t>(read_le32(second, 80));
    // The program rounds its time to the nearest second: up to one more.
    if (time < first || time > last + 1)
        return "the time of caller " + std::to_string(writer) + ", " + std::to_string(time) + ", lies outside " +
               std::to_string(first) + " to " + std::to_string(last);
    return "";
}

}  // namespace talvikc::e2e
