// talvikc-inspect: shows what the files that TALVIKC reads and writes hold,
// field by field under the names their formats' owners give them (PCBoard,
// FrontDoor, the MZ header), with what TALVIKC keeps in each. The records
// are decoded by the program's own layout code, and names are found on the
// host as talvikc finds them (on a Unix host by the same lookup code). It
// never writes a file.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "driver/host_notice.hpp"
#include "host/tool_host.hpp"
#include "inspect/inspect_files.hpp"
#include "version/version.hpp"
#include "logoff/name_case.hpp"

namespace {

using namespace talvikc;
using namespace talvikc::inspect;
using namespace talvikc::tools;

constexpr const char* kUsage =
    "Usage: talvikc-inspect [--json | --brief] [--] FILE...\n"
    "  or:  talvikc-inspect --help | --version\n"
    "Show what the files of a TALVIKC installation hold. Each FILE is named\n"
    "by what it is; the file name tells (in any letter case), or a prefix does:\n"
    "\n"
    "  TALVIKC.EXE     or exe:PATH       the MZ header, where the hand-off\n"
    "                                    record lies, and the record\n"
    "  PCBOARD.SYS     or node:PATH      the caller's record number and\n"
    "                                    logon minute\n"
    "  USERS:N         or users:PATH:N   record N of PCBoard's USERS file:\n"
    "                  or users:N        name and city as stored and as the\n"
    "                                    logoff run writes them, security\n"
    "                                    level, times on\n"
    "  LASTCALL.FD     or lastcall:PATH  the mailer's last inbound and last\n"
    "                                    outbound call, field by field\n"
    "\n"
    "  --json     JSON Lines: one JSON object per FILE, each on a line of its\n"
    "             own; a FILE that cannot be read or used gives an object\n"
    "             with its \"file\" and an \"error\"\n"
    "  --brief    one line a file: for TALVIKC.EXE \"caller N waiting, logged on\n"
    "             at HH:MM\" or \"nobody waiting\", for a look at every node at once\n"
    "  --         every argument after it is a FILE\n"
    "  --help     show this help and exit\n"
    "  --version  show version information and exit\n"
    "\n"
    "Names are found as talvikc finds them: in any letter case, with \\ or /.\n"
    "Nothing is written. Exit status: 0, 1 when a file cannot be read or the\n"
    "output cannot be written, 2 when a file or argument cannot be used (the\n"
    "worst of them when there are several). See talvikc-inspect(1).\n"
    "\n";

int status = kOk;
bool json_output = false;
bool brief_output = false;

void complain(int code, const std::string& file, const std::string& message)
{
    write_error("talvikc-inspect: " + file + ": " + message + "\n");
    status = std::max(status, code);
}

// The one line of --brief: the report's own, else its heading, and for a
// file that cannot be used the reason.
std::string brief_of(const Report& report)
{
    if (!report.error.empty()) return "error: " + report.error;
    if (!report.brief.empty()) return report.brief;
    const std::string& heading = report.group.heading;
    return heading.rfind(report.file + ": ", 0) == 0 ? heading.substr(report.file.size() + 2) : heading;
}

void show(Report report)
{
    if (!report.error.empty()) {
        report.group.fields.push_back(text("error", "", report.error));
        complain(report.code, report.file, report.error);
    }
    if (json_output) write_out(json_of(report.group) + "\n");
    else if (brief_output) write_out(report.file + ": " + brief_of(report) + "\n");
    else if (report.shown) write_out(text_of(report.group));
}

// Serves comparisons only; the inspectors get the name in the case it was typed.
std::string upper(std::string text)
{
    for (char& c : text) c = talvikc::to_upper(c);
    return text;
}

// The last component of a path, after its last \\ or /.
std::string file_name_of(const std::string& path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Report with_kind(Report report, const std::string& kind);
Report inspect_as(const std::string& kind, const std::string& rest, std::size_t colon, const std::string& argument);

Report inspect(const std::string& argument)
{
    // An explicit kind: exe:PATH, node:PATH, users:PATH:N, lastcall:PATH.
    std::string kind, rest = argument;
    for (const char* prefix : {"exe:", "node:", "users:", "lastcall:"}) {
        if (argument.rfind(prefix, 0) == 0) {
            kind = std::string(prefix, std::strlen(prefix) - 1);
            rest = argument.substr(std::strlen(prefix));
        }
    }
    // USERS:N: the record number follows the last colon, unless a
    // directory does (a Windows drive, C:\PCB\USERS).
    std::size_t colon = rest.rfind(':');
    if (colon != std::string::npos && rest.find_first_of("\\/", colon) != std::string::npos) colon = std::string::npos;
    const std::string base = upper(file_name_of(rest.substr(0, colon)));
    if (kind.empty()) {
        const std::string whole = upper(file_name_of(rest));
        if (whole.size() > 4 && whole.substr(whole.size() - 4) == ".EXE") kind = "exe";
        else if (whole == "PCBOARD.SYS") kind = "node";
        else if (whole.rfind("LASTCALL.", 0) == 0) kind = "lastcall";
        else if (base.rfind("USERS", 0) == 0) kind = "users";
        else
            return refuse(argument, kBadInput,
                          "cannot tell what file this is; name it as exe:, node:, users: or lastcall:");
    }
    return with_kind(inspect_as(kind, rest, colon, argument), kind);
}

// An error object keeps the kind the file was inspected as.
Report with_kind(Report report, const std::string& kind)
{
    auto& fields = report.group.fields;
    // A field of that key set earlier is left alone, since a second one would repeat the key in
    // the JSON object.
    if (std::none_of(fields.begin(), fields.end(), [](const auto& f) { return f.key == "kind"; }))
        fields.insert(fields.begin() + (fields.empty() ? 0 : 1), text("kind", "", kind));
    return report;
}

// The colon is an index into rest, not into argument, which serves only to name the file in a
// refusal.
Report inspect_as(const std::string& kind, const std::string& rest, std::size_t colon, const std::string& argument)
{
    if (kind == "users") {
        // users:N alone is record N of USERS in the current directory.
        if (colon == std::string::npos && !rest.empty() &&
            std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return inspect_user_record("USERS", rest);
        // Reached by a plain USERS, or by users:PATH with no number after it.
        if (colon == std::string::npos) return refuse(argument, kBadInput, "needs a record number, as in USERS:17");
        return inspect_user_record(rest.substr(0, colon), rest.substr(colon + 1));
    }
    if (kind == "exe") return inspect_executable(rest);
    if (kind == "node") return inspect_node_file(rest);
    // What remains is lastcall, as inspect passes no kind but these four.
    return inspect_last_caller_file(rest);
}

int inspect_all(const std::vector<std::string>& arguments)
{
    std::vector<std::string> files;
    bool options = true;
    std::string error;
    for (const std::string& argument : arguments) {
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "--help" || argument == "-h")) {
            write_out(kUsage);
            write_out("Report bugs to: " + std::string(kBugAddress) + "\n");
            return output_reached(error) ? kOk : kUnreadable;
        } else if (options && argument == "--version") {
            write_out(std::string("talvikc-inspect ") + kVersion + "\n");
            for (std::string_view line : kVersionNotice) write_out(std::string(line) + "\n");
            return output_reached(error) ? kOk : kUnreadable;
        } else if (options && argument == "--json") {
            json_output = true;
        } else if (options && argument == "--brief") {
            brief_output = true;
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            complain(kBadInput, argument, "no such option (see --help)");
            return status;
        } else {
            files.push_back(argument);
        }
    }
    if (files.empty()) {
        write_error(kUsage);
        return kBadInput;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i > 0 && !json_output && !brief_output) write_out("\n");
        show(inspect(files[i]));
    }
    // What was shown is the tool's whole answer: a failed write of it is a
    // failure, not a success with nothing said.
    if (!output_reached(error)) complain(kUnreadable, "standard output", error);
    return status;
}

}  // namespace

int talvikc::tools::tool_main(const std::vector<std::string>& arguments) { return inspect_all(arguments); }
