// The diagnostic log, TALVIKC.LOG: a time-stamped trace of one run for the
// sysop, kept only when the command tail holds /DEBUG. Its fixed texts are
// in log_texts.hpp.
#pragma once

#include <string_view>

#include "log/log_texts.hpp"
#include "text/text_pieces.hpp"
#include "version/version.hpp"

namespace talvikc {

// Replaces TALVIKC.LOG in the current directory and writes its two opening
// lines: the version line, and the command tail as the program took it.
void open_debug_log(std::string_view command_tail);

// Writes the date, a blank, the time and the message as one line; does
// nothing at all when the log was not opened.
void log_line(TextPieces message);
void log_line(const char* message);  // a message that is one literal

// A line about one of the two files that the command line names: `before`,
// the path, the file's usual name (log_texts::kUsersName or kLastCallName)
// and `after`. The name is appended to the path whatever the path says, so
// that every line about the file holds its name and one search of the log
// finds them all; the file opened is the path alone.
void log_named_file(TextPiece before, std::string_view path, TextPiece name, TextPiece after = "");

// Closes the log if it is open.
void close_debug_log();

}  // namespace talvikc
