// Writes the fuzzers' seed corpora (tests/fuzz/corpus/<target>/) from the
// fixtures and cases of the end-to-end tests:
//   talvikc_fuzz_seeds tests/fuzz/corpus
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "support/fixtures.hpp"

using namespace talvikc::e2e;

namespace {

// Names the files by position, from seed-1 on, so inserting a seed in the middle of a list
// renumbers those after it. A rerun overwrites files of the same name and leaves others in place.
void write_corpus(const std::filesystem::path& root, const std::string& target, const std::vector<Bytes>& seeds)
{
    const std::filesystem::path dir = root / target;
    std::filesystem::create_directories(dir);
    for (std::size_t i = 0; i < seeds.size(); ++i)
        std::ofstream(dir / ("seed-" + std::to_string(i + 1)), std::ios::binary) << seeds[i];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: talvikc_fuzz_seeds CORPUS_DIR\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];

    write_corpus(root, "command_tail",
                 {"C:\\PCB\\MAIN\\USERS C:\\FD\\LASTCALL.FD /IN", "  c:\\pcb\\users c:\\fd\\lastcall.fd /in /debug",
                  "/VER", "x /ver /in", "/DEBUG", "USERS  LASTCALL.FD", "USERS ", "USERS LASTCALL.FD /DEBUG  ",
                  "/SRV/BBS/INCOMING/USERS /SRV/FD/LASTCALL.FD", "USERS LASTCALL.FD X/IN", "USERS\tX LASTCALL.FD",
                  "USERS LASTCALL.FD\r/IN", "\xFF\xFE NOFD", "/DEBUG C:\\PCB\\USERS C:\\FD\\LASTCALL.FD",
                  "\"C:\\MY BBS\\USERS\" \"C:\\MY BBS\\LAST CALL.FD\" /IN", "\"C:\\MY BBS\\USERS LASTCALL.FD",
                  "\"\" LASTCALL.FD", "\"\"\"\"\"\"\"8 '/", "USERS LASTCALL.FD /IN/DEBUG"});

    std::vector<Bytes> headers;
    struct Header {
        std::uint16_t last_page_bytes, page_count;
    };
    // An MZ page is 512 bytes and a last-page count of 0 means a full page: {480, 105} stands for
    // 104 * 512 + 480 = 53728 bytes, {0, 2} for 1024. Pairs such as {100, 0} and {32768, 1} lie
    // outside what a well-formed header holds.
    for (const Header h : {Header{480, 105}, Header{1, 1}, Header{511, 3}, Header{0, 2}, Header{512, 2},
                           Header{100, 0}, Header{1, 32768}, Header{32768, 1}}) {
        const Bytes header = mz_image(h.last_page_bytes, h.page_count).substr(0, 6);
        const auto image = static_cast<std::uint32_t>(mz_image_size(h.last_page_bytes, h.page_count));
        // Each pair gives two seeds, one with the image size itself and one with 1027 more, so the
        // eight pairs make 16.
        headers.push_back(header + le32(image));
        headers.push_back(header + le32(image + 1027));
    }
    write_corpus(root, "executable_header", headers);

    write_corpus(root, "node_record",
                 {node_file(1, 600), node_file(32767, -1), node_file(0, 600), node_file(-1, 600),
                  node_file(-32768, 600), Bytes{}, node_file(0x4107, 600, 24), node_file(3, 0x1234, 53)});

    // A hex escape takes every hex digit that follows it: "\xC4RGER" works because R is not one,
    // while an E there would be swallowed. Fields left out keep the defaults of UserFields.
    const std::vector<UserFields> users = {
        {"JOHN  Q. PUBLIC", "DALLAS, TX", 0, -32768}, {"  mary ann", "NEW YORK NY", 255, 32767},
        {"McDONALD", "DALLAS,TX", 7, 12},             {"O'BRIEN-SMITH", "ST. LOUIS", 1, -1},
        {"JOHN SMITH JR.", "TORONTO ON CANADA", 99, 1000}, {"", "LA"}, {"X", "A"}, {"\xC4RGER \xE4", "MALM\xD6"}};
    std::vector<Bytes> records, fills;
    for (const UserFields& user : users) records.push_back(user_record(user).substr(0, 399));
    records.push_back(Bytes(399, '\0'));  // a record past the end of USERS
    // Fill i is built on record i, its parts joined in a fixed order. The remainder keeps the
    // number below 1440: the ninth record, i = 8, gives 1528 % 1440 = 88.
    for (std::size_t i = 0; i < records.size(); ++i)
        fills.push_back(lastcall_file(84) + records[i] + le16(static_cast<std::uint16_t>(i * 191 % 1440)) +
                        "12221993203000" + "0000");
    write_corpus(root, "user_record", records);
    write_corpus(root, "last_caller_record", fills);
    return 0;
}
