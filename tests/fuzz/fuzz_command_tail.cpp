// The command tail as the host hands it over, formed and split under both
// switch rules: a path holds a blank, or the first is empty, only where it
// stood in double quotes on a host that takes them.
#include <string_view>

#include "driver/command_line.hpp"
#include "platform/shared/command_tail_builder.hpp"
#include "tests/fuzz/fuzz_check.hpp"

using namespace talvikc;

namespace {
bool inside(std::string_view part, std::string_view whole)
{
    return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

// A path that holds a blank, or an empty first path, stood in double
// quotes: where a host takes them, and nowhere else.
bool quoted(std::string_view path, std::string_view tail)
{
    return path.data() > tail.data() && path.data()[-1] == '"';
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static char buffer[32767];
    platform::CommandTailBuilder builder(buffer, sizeof buffer);
    for (std::size_t i = 0; i < size; ++i) builder.push(static_cast<char>(data[i]));
    const std::string_view tail = builder.text();
    FUZZ_REQUIRE(tail.size() <= sizeof buffer);
    FUZZ_REQUIRE(tail.empty() || tail[0] != ' ');
    for (char c : tail) FUZZ_REQUIRE(!(c >= 'a' && c <= 'z') && c != '\r' && c != '\0');

    for (auto search : {platform::SwitchSearch::Anywhere, platform::SwitchSearch::WordStart}) {
        const CommandLine line = parse_command_line(tail, search);
        FUZZ_REQUIRE(line.debug == contains_switch(tail, "/DEBUG", search));
        if (line.mode == RunMode::Version) FUZZ_REQUIRE(tail.find("/VER") != std::string_view::npos);
        if (line.mode == RunMode::LogonCapture || line.mode == RunMode::LogoffTransfer) {
            FUZZ_REQUIRE(tail.find(' ') != std::string_view::npos);
            FUZZ_REQUIRE(inside(line.users_path, tail) && inside(line.lastcall_path, tail));
            const bool quotes = search == platform::SwitchSearch::WordStart;
            if (line.users_path.empty() || line.users_path.find(' ') != std::string_view::npos)
                FUZZ_REQUIRE(quotes && tail[0] == '"' && (line.users_path.empty() || quoted(line.users_path, tail)));
            if (line.lastcall_path.find(' ') != std::string_view::npos)
                FUZZ_REQUIRE(quotes && quoted(line.lastcall_path, tail));
            FUZZ_REQUIRE((line.mode == RunMode::LogonCapture) == contains_switch(tail, "/IN", search));
        }
        if (search == platform::SwitchSearch::WordStart && line.debug)
            FUZZ_REQUIRE(contains_switch(tail, "/DEBUG", platform::SwitchSearch::Anywhere));
    }
    return 0;
}
