// The program's fixed names and the texts that several steps share.
#pragma once

#include <string_view>

namespace talvikc {

inline constexpr std::string_view kVersion = "1.3";
inline constexpr std::string_view kBuildDate = "6/5/93";
inline constexpr std::string_view kExecutableName = "TALVIKC.EXE";
inline constexpr std::string_view kLogName = "TALVIKC.LOG";
inline constexpr std::string_view kNodeFileName = "PCBOARD.SYS";

// Final log messages of end_run.
inline constexpr std::string_view kExecutionEnded = " - Execution ended";
inline constexpr std::string_view kClosingLogAndExiting = " - Closing log file and exiting";

}  // namespace talvikc
