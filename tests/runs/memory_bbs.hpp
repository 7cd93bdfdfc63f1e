// A BBS directory in memory for whole runs on the memory platform: John
// Smith as user 1, the fixed clock's stamps, and what a transfer of John
// leaves in LASTCALL.FD.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "support/fixtures.hpp"
#include "fake/memory_platform.hpp"

namespace talvikc {

using e2e::Bytes;
using fake::MemoryFile;

// The memory platform's fixed clock: 12-23-2026 20:30:15.
inline const std::string kStamp = "12-23-2026 20:30:15";
constexpr std::int32_t kSecondsAtClock = 1798057815;  // that moment as seconds since 1970
constexpr std::int16_t kLogonMinute = 1215;           // 20:15, 15 minutes before the clock

inline const e2e::UserFields kJohn = {"JOHN SMITH", "DALLAS, TX", 7, 12};

inline std::string without_beeps(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\a'), text.end());
    return text;
}

// A whole TALVIKC.LOG: the version line, then each message stamped with the
// fixed clock.
inline Bytes log_file(const std::vector<std::string>& messages)
{
    Bytes out = "1.3, Compiled - 6/5/93\r\n";
    for (const std::string& m : messages) out += kStamp + m + "\r\n";
    return out;
}

// The second LASTCALL.FD record that John's logoff writes at the fixed
// clock, with FrontDoor's bytes 78 and 79 as `frontdoor` gives them.
inline Bytes john_record(const Bytes& frontdoor)
{
    return "\x0a" + e2e::padded("John Smith", 30) + "\x0a" + e2e::padded("Dallas, TX", 40) + e2e::le16(7) +
           e2e::le16(12) + e2e::le16(15) + frontdoor + e2e::le32(static_cast<std::uint32_t>(kSecondsAtClock));
}

inline Bytes john_in_lastcall(const Bytes& before)
{
    Bytes after = before;
    after.resize(std::max<std::size_t>(after.size(), 168), '\0');
    return after.replace(84, 84, john_record(after.substr(84 + 78, 2)));
}

inline const Bytes kExeCleared = e2e::exe_holding(0, 0);
inline const Bytes kExeWithJohn = e2e::exe_holding(1, kLogonMinute);

inline std::vector<MemoryFile> bbs(const Bytes& exe, const Bytes& node = e2e::node_file(1, kLogonMinute))
{
    return {{"USERS", e2e::user_record(kJohn)},
            {"LASTCALL.FD", e2e::lastcall_file()},
            {"TALVIKC.EXE", exe},
            {"PCBOARD.SYS", node}};
}

inline std::vector<MemoryFile> without(std::vector<MemoryFile> files, const std::string& name)
{
    std::erase_if(files, [&](const MemoryFile& f) { return f.name == name; });
    return files;
}

inline const std::string kVersionText = "Program  - TALVIKC.EXE\nVersion  - 1.3\nCompiled - 6/5/93\n";

template <typename T>
inline std::vector<T> operator+(std::vector<T> a, const std::vector<T>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}



}  // namespace talvikc
