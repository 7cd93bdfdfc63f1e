// What the inspector reads of each of the four files of a TALVIKC
// installation, with the program's own layout code.
#pragma once

#include <string>

#include "inspect/report.hpp"

namespace talvikc::inspect {

// Exit codes, the worst one wins.
inline constexpr int kOk = 0, kUnreadable = 1, kBadInput = 2;

// The report of one file. A file that cannot be read or used has `error`
// and the exit code it asks for; `group` then holds what was read before.
struct Report {
    std::string file;  // as it was named
    Group group;
    int code = kOk;
    std::string error;
    bool shown = false;  // whether the text output shows `group`
    std::string brief;   // the file in one line, for --brief; "" for the heading
};

Report inspect_executable(const std::string& name);
Report inspect_node_file(const std::string& name);
Report inspect_user_record(const std::string& name, const std::string& record_text);
Report inspect_last_caller_file(const std::string& name);

// A file that no inspector takes.
Report refuse(const std::string& name, int code, const std::string& error);

}  // namespace talvikc::inspect
