// The inspector's report of one file: fields under the names their
// formats' owners give them, in groups, shown as text for a person or as
// one line of JSON for a program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvikc::inspect {

// One field: its name as the format's owner gives it (and where it lies),
// its value as JSON, as text, and what TALVIKC keeps there.
struct Field {
    std::string key;    // the JSON key
    std::string label;  // the name shown, with its offset; "" for JSON alone
    std::string json;   // the value as JSON
    std::string text;   // the value as shown
    std::string note;   // what TALVIKC keeps there, if anything
    std::string json_bytes{};  // the bytes as stored, in hexadecimal, as JSON "KEY_bytes"; "" for none
};

// A number, shown with `shown` after it.
Field number(std::string key, std::string label, long long value, std::string shown = "", std::string note = "");

// A text: in quotes, printable ASCII as it is, the bytes from 80h on as
// the characters of the DOS code page (437) that PCBoard and FrontDoor
// write, in UTF-8, control bytes escaped.
Field text(std::string key, std::string label, std::string_view value, std::string note = "");

// The same for a text that a file stores: JSON also gets its bytes as
// stored, in hexadecimal, under KEY_bytes.
Field stored_text(std::string key, std::string label, std::string_view value, std::string note = "");

// A label with the offset where its field lies: "pages (4)".
std::string at_offset(std::string_view name, std::size_t offset);

// A group of fields under a heading; a group may hold groups. Groups that
// share a key make one JSON list, and so does one group marked `list`.
struct Group {
    std::string key;      // the JSON key, "" for the file's own object
    std::string heading;  // shown above the fields, "" for none
    std::vector<Field> fields;
    std::vector<Group> groups;
    bool list = false;
};

std::string json_of(const Group& group);
std::string json_text(std::string_view text);
std::string text_of(const Group& group, int indent = 0);

}  // namespace talvikc::inspect
