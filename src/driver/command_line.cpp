// Splitting the command tail into switches, run mode and paths.
#include "driver/command_line.hpp"

namespace talvikc {

bool contains_switch(std::string_view command_tail, std::string_view word,
                     platform::SwitchSearch search)
{
    for (std::size_t at = command_tail.find(word); at != std::string_view::npos;
         at = command_tail.find(word, at + 1)) {
        if (search == platform::SwitchSearch::Anywhere) return true;
        if (at == 0 || command_tail[at - 1] == ' ') return true;
    }
    return false;
}

CommandLine parse_command_line(std::string_view command_tail, platform::SwitchSearch search)
{
    CommandLine line;
    if (contains_switch(command_tail, "/DEBUG", search)) line.debug_flag = -1;
    if (contains_switch(command_tail, "/VER", search)) {
        line.mode = RunMode::Version;
        return line;
    }
    if (contains_switch(command_tail, "/IN", search)) line.logon_flag = -1;

    const std::size_t first_blank = command_tail.find(' ');
    if (first_blank == std::string_view::npos) {
        line.mode = RunMode::UsageError;
        return line;
    }
    // Only the first two words are paths; a third is read for switches alone.
    const std::size_t second_blank = command_tail.find(' ', first_blank + 1);
    const std::size_t lastcall_end =
        second_blank == std::string_view::npos ? command_tail.size() : second_blank;
    line.users_path = std::string_view(command_tail.data(), first_blank);
    line.lastcall_path = std::string_view(command_tail.data() + first_blank + 1,
                                          lastcall_end - first_blank - 1);
    line.mode = line.logon_flag ? RunMode::LogonCapture : RunMode::LogoffTransfer;
    return line;
}

}  // namespace talvikc
