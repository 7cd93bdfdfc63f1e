// Sessions of DOSBox-X for the tests.
#include "dos/dosbox_x.hpp"

#include <cstdio>
#include <ctime>
#include <sstream>

#include "support/native_process.hpp"

namespace talvikc::e2e {
namespace {

// A text as JSON: each byte one character (bytes above 127 as \u00XX), so
// that the runner gets the bytes back as they are.
std::string json_text(const std::string& text)
{
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
            out += escaped;
        }
    }
    return out + "\"";
}

std::string json_list(const std::vector<std::string>& texts)
{
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? "," : "") + json_text(texts[i]);
    return out + "]";
}

std::string local_time(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// The end of a report: a crash in the emulator prints a whole line of its
// minified source before the message and the stack that say what happened.
std::string tail(const std::string& text)
{
    constexpr std::size_t kKept = 2000;
    return text.size() <= kKept ? text : "..." + text.substr(text.size() - kKept);
}

}  // namespace

std::string dosbox_x_not_installed()
{
    if (const std::string node = not_installed(TALVIKC_NODE_PATH, "Node.js"); !node.empty()) return node;
    const std::filesystem::path runner = TALVIKC_DOSBOX_X_RUNNER;
    if (!std::filesystem::exists(runner.parent_path() / "node_modules" / "emulators"))
        return "the DOSBox-X core is not installed: run npm ci in " + runner.parent_path().string();
    return {};
}

std::string run_dosbox_x(const DosXPlan& plan, const std::filesystem::path& results_dir,
                         std::vector<DosXResult>& results)
{
    const std::filesystem::path runner = TALVIKC_DOSBOX_X_RUNNER;
    if (const std::string missing = dosbox_x_not_installed(); !missing.empty()) return missing;
    std::string commands = "[";
    for (std::size_t i = 0; i < plan.commands.size(); ++i)
        commands += std::string(i ? "," : "") + "{\"dir\":" + json_text(plan.commands[i].dir) +
                    ",\"line\":" + json_text(plan.commands[i].line) + "}";
    commands += "]";
    const std::filesystem::path plan_file = results_dir.parent_path() / "session.json";
    std::filesystem::create_directories(results_dir);
    std::string error;
    // The emulator core crashes now and then on a loaded machine (a stack
    // trace, no result): up to three tries, each from the same files.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // The clock of each try: DOS starts with the host's local time.
        write_file(plan_file, "{\"root\":" + json_text(plan.root.string()) + ",\"cputype\":" +
                                  json_text(plan.cputype) + ",\"press_keys\":" +
                                  (plan.press_keys ? "true" : "false") + ",\"date\":" +
                                  json_text(local_time("%m/%d/%Y")) + ",\"time\":" + json_text(local_time("%H:%M:%S")) +
                                  ",\"setup\":" + json_list(plan.setup) + ",\"commands\":" + commands +
                                  ",\"teardown\":" + json_list(plan.teardown) + ",\"results\":" +
                                  json_text(results_dir.string()) + "}");
        const ProcessResult node = run_native(runner.parent_path(), {runner.string(), plan_file.string()},
                                              TALVIKC_NODE_PATH, 600);
        if (node.exit_code == 0) {
            results.clear();
            for (std::size_t i = 0; i < plan.commands.size(); ++i) {
                DosXResult r;
                r.console = read_file(results_dir / (std::to_string(i) + ".TXT"));
                r.exit_code = std::stoi(read_file(results_dir / (std::to_string(i) + ".RC")));
                results.push_back(r);
            }
            return "";
        }
        // A crash of the emulator: again, until the tries are spent.
        error = "the DOSBox-X session failed (try " + std::to_string(attempt) + ", exit code " +
                std::to_string(node.exit_code) + "):\n" + tail(node.errors) + tail(node.output);
    }
    return error;
}

}  // namespace talvikc::e2e
