// Text and JSON renderings of a report.
#include "inspect/report.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "host/tool_host.hpp"

namespace talvikc::inspect {
namespace {

using tools::cp437_characters;

// Each byte of a text in quotes: printable ASCII as it is, the bytes from
// 80h on as the code page's characters in UTF-8, and the rest (control
// bytes, the quote, the backslash) as `escape` writes them.
template <typename Escape>
std::string escaped(std::string_view text, Escape escape)
{
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else if (c >= 0x80 && !cp437_characters()[c].empty()) {
            out += cp437_characters()[c];
        } else {
            char code[8];
            escape(c, code);
            out += code;
        }
    }
    return out + "\"";
}

// A text for the terminal: control bytes and the quote as \xNN.
std::string quoted(std::string_view text)
{
    return escaped(text, [](unsigned char c, char (&code)[8]) { std::snprintf(code, sizeof code, "\\x%02X", c); });
}

// The bytes as stored, two hexadecimal digits each, for a script that
// needs them rather than their characters.
std::string hex_of(std::string_view bytes)
{
    std::string out = "\"";
    for (const char ch : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(ch));
        out += pair;
    }
    return out + "\"";
}

}  // namespace

// A text as JSON (UTF-8): ASCII as it is, '"' and '\' escaped, control
// bytes as \u00XX, the bytes from 80h on as the code page's characters.
std::string json_text(std::string_view text)
{
    return escaped(text, [](unsigned char c, char (&code)[8]) {
        if (c == '"' || c == '\\') std::snprintf(code, sizeof code, "\\%c", c);
        else std::snprintf(code, sizeof code, "\\u%04X", c);
    });
}

Field number(std::string key, std::string label, long long value, std::string shown, std::string note)
{
    const std::string digits = std::to_string(value);
    return {std::move(key), std::move(label), digits, shown.empty() ? digits : digits + " " + shown, std::move(note)};
}

Field text(std::string key, std::string label, std::string_view value, std::string note)
{
    return {std::move(key), std::move(label), json_text(value), quoted(value), std::move(note)};
}

Field stored_text(std::string key, std::string label, std::string_view value, std::string note)
{
    Field field = text(std::move(key), std::move(label), value, std::move(note));
    field.json_bytes = hex_of(value);
    return field;
}

std::string at_offset(std::string_view name, std::size_t offset)
{
    return std::string(name) + " (" + std::to_string(offset) + ")";
}

std::string text_of(const Group& group, int indent)
{
    std::string out;
    if (!group.heading.empty()) out += std::string(indent, ' ') + group.heading + "\n";
    const int inner = group.heading.empty() ? indent : indent + 2;
    std::size_t width = 0;
    for (const Field& f : group.fields) width = std::max(width, f.label.size());
    for (const Field& f : group.fields) {
        if (f.label.empty()) continue;  // for JSON alone: the heading says it
        out += std::string(inner, ' ') + f.label + std::string(width - f.label.size() + 2, ' ') + f.text;
        if (!f.note.empty()) out += "   (TALVIKC: " + f.note + ")";
        out += "\n";
    }
    for (const Group& g : group.groups) out += text_of(g, inner);
    return out;
}

std::string json_of(const Group& group)
{
    std::string out = "{";
    const auto member = [&](const std::string& key, const std::string& value) {
        out += (out.size() > 1 ? "," : "") + json_text(key) + ":" + value;
    };
    for (const Field& f : group.fields) {
        member(f.key, f.json);
        if (!f.json_bytes.empty()) member(f.key + "_bytes", f.json_bytes);
    }
    for (std::size_t i = 0; i < group.groups.size();) {
        const std::string& key = group.groups[i].key;
        std::string list;
        std::size_t j = i;
        for (; j < group.groups.size() && group.groups[j].key == key; ++j)
            list += (j == i ? "" : ",") + json_of(group.groups[j]);
        member(key, j - i > 1 || group.groups[i].list ? "[" + list + "]" : list);
        i = j;
    }
    return out + "}";
}

}  // namespace talvikc::inspect
