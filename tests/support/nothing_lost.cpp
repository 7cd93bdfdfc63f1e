// The check that nothing was lost.
#include "support/nothing_lost.hpp"

#include <algorithm>
#include <sstream>

namespace talvikc::e2e {
namespace {

// Compares the files a run left with those it started from and, where given, with a clean run's,
// and answers with the text of the first broken rule or an empty string. what_was_lost asks
// holds_caller once, since both the LASTCALL.FD rule and the cleared-record rule rest on its
// answer. Where the host runs on its own clock, without_clock and log_messages take out what
// differs between two good runs before anything is compared. commit_order stands apart: it judges
// the order of calls in a trace, not what the files hold.
constexpr std::size_t kHandoffRecordBytes = 4;

Bytes file(const Files& files, const std::string& name)
{
    // An absent file reads as empty here, so a rule about a file being there at all has to ask the
    // map's count().
    const auto found = files.find(name);
    return found == files.end() ? Bytes{} : found->second;
}

bool same_transfer(const RunFiles& f, const Bytes& a, const Bytes& b)
{
    return f.own_clock ? without_clock(a) == without_clock(b) : a == b;
}

// Whether a changed log begins the clean run's.
bool begins_clean_log(const RunFiles& f, const Bytes& log, const Bytes& clean_log)
{
    // A log longer than the clean one fails too, as compare then sees a shorter stretch of
    // clean_log.
    if (!f.own_clock) return clean_log.compare(0, log.size(), log) == 0;
    if (f.ended_in_order) return true;
    // A part of a line that a failed cut left behind is no message.
    const Bytes whole = f.cut_failed ? log.substr(0, log.rfind('\n') + 1) : log;
    // If a torn log has no line break, rfind gives npos, npos + 1 is 0, and whole is empty: no
    // messages, which begin any log.
    const std::vector<std::string> got = log_messages(whole), want = log_messages(clean_log);
    // The size test must come first: std::equal with three iterators would read past the end of a
    // shorter want.
    return got.size() <= want.size() && std::equal(got.begin(), got.end(), want.begin());
}

// A first logon's record write that failed part way, and an undo that
// could not cut the file back: the file as it was, grown by part of the
// record. It holds nobody, as the next run reads it.
bool holds_part_of_a_first_record(const Bytes& before, const Bytes& after, std::size_t record_offset)
{
    // With the record at offset 1000 and at most 1000 bytes before, a length of 1001 to 1003
    // passes; at 1004 the record is complete and has to match the clean run instead.
    return before.size() <= record_offset && after.size() > record_offset &&
           after.size() < record_offset + kHandoffRecordBytes && after.compare(0, before.size(), before) == 0;
}

}  // namespace

Bytes without_clock(Bytes lastcall)
{
    // The second record starts at 84, so bytes 160 to 161 and 164 to 167 are masked, which needs
    // all 168 bytes. The fillers are as long as what they replace, so a difference in file size
    // still shows.
    if (lastcall.size() >= 168) lastcall.replace(84 + 76, 2, "MM").replace(84 + 80, 4, "TTTT");
    return lastcall;
}

std::vector<std::string> log_messages(const Bytes& log)
{
    std::vector<std::string> out;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        // Until a message has been kept, a line stays whole; after that its first 19 characters
        // are dropped as the stamp, unless it is shorter than that.
        const std::string message = out.empty() || line.size() < 19 ? line : line.substr(19);
        if (message.rfind(" - Waited for ", 0) != 0) out.push_back(message);
    }
    return out;
}

bool holds_caller(const RunFiles& f)
{
    const Bytes before = file(f.before, "LASTCALL.FD"), after = file(f.after, "LASTCALL.FD");
    if (after == before) return false;
    if (f.clean) return same_transfer(f, after, file(*f.clean, "LASTCALL.FD"));
    return after.size() >= 168;
}

std::string what_was_lost(const RunFiles& f)
{
    for (const char* name : {"USERS", "PCBOARD.SYS"})
        if (f.before.count(name) && file(f.after, name) != file(f.before, name)) return std::string(name) + " changed";
    for (const auto& [name, bytes] : f.after)
        if (name != "TALVIKC.LOG" && !f.before.count(name)) return name + " was made";
    for (const auto& [name, bytes] : f.before)
        if (name != "TALVIKC.LOG" && !f.after.count(name)) return name + " was removed";

    const bool holds = holds_caller(f);
    if (f.before.count("LASTCALL.FD")) {
        const Bytes before = file(f.before, "LASTCALL.FD"), after = file(f.after, "LASTCALL.FD");
        if (f.clean) {
            if (after != before && !holds) return "LASTCALL.FD is neither as it was nor the whole new caller";
        } else {
            // Zero padding allows for a LASTCALL.FD that grows from less than two records: from an
            // empty one, the new first record must be 84 zero bytes. It also keeps position 168
            // within old, as compare throws for a position past the end.
            Bytes old = before;
            old.resize(std::max<std::size_t>(old.size(), 168), '\0');
            const std::size_t first = std::min<std::size_t>(84, after.size());
            if (after.compare(0, first, old, 0, first) != 0) return "the first record of LASTCALL.FD changed";
            if (after.size() > 168 && after.compare(168, Bytes::npos, old, 168, Bytes::npos) != 0)
                return "the bytes of LASTCALL.FD from 168 on changed";
        }
    }

    if (f.before.count("TALVIKC.EXE")) {
        const Bytes before = file(f.before, "TALVIKC.EXE"), after = file(f.after, "TALVIKC.EXE");
        if (f.clean) {
            if (after != before && after != file(*f.clean, "TALVIKC.EXE") &&
                !holds_part_of_a_first_record(before, after, f.record_offset))
                return "TALVIKC.EXE is neither as it was nor as the clean run leaves it";
        } else {
            const std::size_t image = std::min(f.record_offset - 1023, before.size());
            if (after.compare(0, image, before, 0, image) != 0) return "the load image changed";
        }
        // Only where the run had a LASTCALL.FD to judge by (one below the
        // board's directory is another test's business).
        const Bytes cleared(4, '\0');
        // Subtracting 1u folds a range test into one comparison: 0 wraps round to a huge value and
        // fails, 1 to 0x7FFF pass, and 0x8000 gives 0x7FFF and fails.
        if (f.before.count("LASTCALL.FD") && record_in(after, f.record_offset) == cleared &&
            record_in(before, f.record_offset) != cleared &&
            read_le16(record_in(before, f.record_offset), 0) - 1u < 0x7FFFu && !holds)  // a caller waited
            return "the record was cleared, but LASTCALL.FD does not hold the caller";
    }

    const Bytes log = file(f.after, "TALVIKC.LOG");
    if (!log.empty() && log != file(f.before, "TALVIKC.LOG")) {
        // The size test guards the subtraction after it, which would wrap for a log of one byte.
        if (!f.cut_failed && (log.size() < 2 || log.compare(log.size() - 2, 2, "\r\n") != 0))
            return "the log ends inside a line";
        if (f.clean) {
            const Bytes clean_log = file(*f.clean, "TALVIKC.LOG");
            const bool prefix = begins_clean_log(f, log, clean_log);
            if (!prefix) return "the log is no beginning of the clean run's";
        }
    }
    return "";
}

std::string commit_order(const std::vector<TracedCall>& calls)
{
    using Kind = TracedCall::Kind;
    using File = TracedCall::File;
    const auto is = [&](std::size_t i, Kind kind, File file) { return calls[i].kind == kind && calls[i].file == file; };
    // -1 means not seen, hence the signed type. For two writes and a commit of LASTCALL.FD, then a
    // write of TALVIKC.EXE, last_write is 1, commit 2 and clear 3: in order.
    std::ptrdiff_t last_write = -1, commit = -1, clear = -1;
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (is(i, Kind::Write, File::LastCall)) last_write = static_cast<std::ptrdiff_t>(i);
    if (last_write < 0) return "";  // a logon run
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const auto at = static_cast<std::ptrdiff_t>(i);
        // A commit between two writes does not count, as it cannot cover the later one.
        if (is(i, Kind::Commit, File::LastCall) && at > last_write && commit < 0) commit = at;
        if (is(i, Kind::Write, File::Executable)) clear = at;
    }
    if (commit < 0) return "LASTCALL.FD is not committed after its last write";
    if (clear < commit) return "the hand-off record is cleared before LASTCALL.FD is committed";
    return "";
}

}  // namespace talvikc::e2e
