// The inspector's table of cases.
#include "support/inspect_cases.hpp"

using namespace std::string_literals;

namespace talvikc::e2e {
namespace {

// A LASTCALL.FD whose second record holds a known caller and moment.
Bytes known_lastcall()
{
    // Two records of 84 bytes each. What is not overwritten below stays as lastcall_file made it,
    // and the expected texts show it in record 1: the zone's bytes 0x32 0x39 read low byte first
    // as 0x3932 = 14642, and the length byte at 31 holds 14, so 14 odd characters stand as the
    // location. Two cases, last_caller_file and json_of_the_executable_and_of_lastcall, rest on
    // these bytes and would need new texts if lastcall_file gave others.
    Bytes file = lastcall_file(168);
    // The pieces add up to 84 bytes, each field at its place: 1 + 10 + 20 for the name with its
    // length byte, 1 + 10 + 30 for the city, which ends at 72, three numbers to 78, two bytes to
    // 80 and the time to 84. The length 0x0a before Dallas has a literal of its own because D and
    // a are hex digits and would be taken into the escape. AB CD reads low byte first as 0xCDAB =
    // 52651, the expected point, and 739238400 is exactly 8556 days of 86400 seconds, hence
    // midnight.
    Bytes second = "\x0aJohn Smith"s + Bytes(20, ' ') + "\x0a" "Dallas, TX" + Bytes(30, ' ') + le16(7) + le16(12) +
                   le16(20) + "\xAB\xCD"s + le32(739238400);
    // The bytes taken out and the bytes put in are both 84, so the file keeps its 168 bytes and
    // record 1 is not touched. A second record one byte longer would make replace stretch the file
    // to 169 bytes, and the size in the expected texts would no longer agree.
    file.replace(84, 84, second);
    // Byte 0 is the length of record 1's name and must agree with the five letters put in next.
    // The inspector refuses a file whose first length is above 30: the case
    // lastcall_that_is_no_frontdoor_file starts with the J of a USERS record, which reads as 74. A
    // small length here lets the file pass as a last-caller file whatever lastcall_file puts at
    // its start.
    file[0] = 5;
    // Five bytes replace five, so nothing behind them moves, and bytes 6 to 30 of the name field
    // keep what lastcall_file put there. The JSON case depends on that: its text is Sysop alone,
    // cut at the length of 5, while its stored value gives all 30 bytes, Sysop and then 5A 61 68
    // up to 07. Blanking the rest of the field would break that expectation.
    file.replace(1, 5, "Sysop");
    return file;
}

// A Windows program's start: an MZ stub whose header points to "PE", with
// its sections behind the stub's image.
Bytes windows_program()
{
    // The size matters as well as the contents. The MZ header written next would put a hand-off
    // record just before byte 2195, so 4096 bytes leave 1901 behind it, and data behind the record
    // is one of the things for which the inspector refuses an executable. The zeros leave the
    // three pieces set below as the only contents that can mark a Windows program.
    Bytes file(4096, '\0');
    // Bytes 2 and 3 give 0x0090 = 144 bytes in the last page and bytes 4 and 5 give 3 pages, so
    // the load image is 2 * 512 + 144 = 1168 bytes and the record would lie 1023 bytes behind it,
    // at 2191 to 2194. A last page of 144 is within the limit of 511, unlike what the first bytes
    // of a script give. The s suffix keeps the zeros: a plain C string would end after three
    // bytes, and replace would shorten the file.
    file.replace(0, 6, "MZ\x90\x00\x03\x00"s);
    // In an MZ file the four bytes at 0x3C hold the offset of the PE header, low byte first, here
    // 80 00 00 00. The value must name the offset at which the signature is written next, so the
    // two change together. It lies behind the 64 bytes of the MZ header, which this field
    // completes.
    file.replace(0x3C, 4, le32(0x80));
    // The signature is four bytes, P, E and two zeros, and the s suffix is needed for the zeros to
    // count. From a plain C string replace would put two characters in place of the four it
    // removes and leave a file of 4094 bytes.
    file.replace(0x80, 4, "PE\0\0"s);
    return file;
}

// Offsets and sizes in the expected texts follow from the header fields given to mz_image. With
// 480 bytes in the last page and 105 pages the load image is 104 * 512 + 480 = 53728 bytes, the
// record begins 1023 bytes behind it at 54751, and its 4 bytes bring the file to 54755. With 100
// and 1 the same sums give 100, 1123 and 1127. A logon minute of 1230 is 20 * 60 + 30, shown as
// 20:30, and record n of USERS starts at (n - 1) * 400, so record 3 at 800.
const InspectCase kCases[] = {
    {"executable_holding_a_caller",
     {{"TALVIKC.EXE", with_record(mz_image(480, 105), handoff_bytes(17, 1230))}},
     {"TALVIKC.EXE"},
     0,
     "TALVIKC.EXE: MZ executable, 54755 bytes\n"
     "  signature (0)           \"MZ\"\n"
     "  bytes in last page (2)  480\n"
     "  pages (4)               105\n"
     "  load image              53728 bytes\n"
     "  hand-off record at      54751 (file offsets 54751 to 54754, 1023 bytes behind the load image)\n"
     "  hand-off record\n"
     "    user record number  17 (a caller waits for the logoff run)\n"
     "    logon minute        1230 (20:30)\n",
     ""},
    {"executable_without_a_record_found_in_lower_case",
     {{"talvikc.exe", mz_image(1, 1)}},
     {"TALVIKC.EXE"},
     0,
     "TALVIKC.EXE: MZ executable, 6 bytes\n"
     "  signature (0)           \"MZ\"\n"
     "  bytes in last page (2)  1\n"
     "  pages (4)               1\n"
     "  load image              1 bytes\n"
     "  hand-off record at      1024 (file offsets 1024 to 1027, 1023 bytes behind the load image)\n"
     "  hand-off record         none stored yet (the file ends 1018 bytes before it): nobody waiting\n",
     ""},
    {"executable_with_an_unusable_header",
     {{"TALVIKC.EXE", mz_image(512, 2)}},
     {"TALVIKC.EXE"},
     2,
     "",
     "TALVIKC.EXE: a DOS program, but not this one (no MZ executable has a last page of more than 511 bytes): no "
     "place for the hand-off record (TALVIKC reports \"Bad file format\"): copy the DOS TALVIKC.EXE of the release "
     "into its directory"},
    {"executable_with_data_behind_the_record",
     {{"TALVIKC.EXE", exe_holding(1, 2) + "XY"}},
     {"TALVIKC.EXE"},
     2,
     "",
     "TALVIKC.EXE: a DOS program, but not this one (2 bytes lie behind the hand-off record)"},
    // A cleared record, and every node at a glance.
    {"executable_with_a_cleared_record",
     {{"TALVIKC.EXE", with_record(mz_image(100, 1), handoff_bytes(0, 0))}},
     {"TALVIKC.EXE"},
     0,
     "TALVIKC.EXE: MZ executable, 1127 bytes\n"
     "  signature (0)           \"MZ\"\n"
     "  bytes in last page (2)  100\n"
     "  pages (4)               1\n"
     "  load image              100 bytes\n"
     "  hand-off record at      1123 (file offsets 1123 to 1126, 1023 bytes behind the load image)\n"
     "  hand-off record\n"
     "    user record number  0 (nobody waiting)\n"
     "    logon minute        0 (nobody waiting)\n",
     ""},
    {"brief_lines_for_every_node",
     {{"NODE1.EXE", with_record(mz_image(100, 1), handoff_bytes(17, 1230))},
      {"NODE2.EXE", with_record(mz_image(100, 1), handoff_bytes(0, 0))},
      {"NODE3.EXE", mz_image(100, 1)},
      {"PCBOARD.SYS", node_file(3, 61)},
      {"BAD.EXE", "@ECHO OFF\r\n"}},
     {"--brief", "NODE1.EXE", "NODE2.EXE", "NODE3.EXE", "PCBOARD.SYS", "BAD.EXE"},
     2,
     "NODE1.EXE: caller 17 waiting, logged on at 20:30\n"
     "NODE2.EXE: nobody waiting\n"
     "NODE3.EXE: nobody waiting\n"
     "PCBOARD.SYS: names caller 3, logged on at 01:01\n"
     "BAD.EXE: error: a script or batch file, not a program (no MZ executable has a last page of more than 511 "
     "bytes): "
     "no place for the hand-off record (TALVIKC reports \"Bad file format\"): copy the DOS TALVIKC.EXE of the "
     "release into its directory\n",
     "BAD.EXE: a script or batch file"},
    // The wrong program copied as TALVIKC.EXE: what it is, and the fix.
    {"windows_program_as_executable",
     {{"TALVIKC.EXE", windows_program()}},
     {"TALVIKC.EXE"},
     2,
     "",
     "TALVIKC.EXE: a Windows program, not the DOS program ("},
    {"unix_program_as_executable",
     {{"TALVIKC.EXE", "\x7F"
                      "ELF\x02\x01\x01"s +
                          Bytes(200, '\0')}},
     {"TALVIKC.EXE"},
     2,
     "",
     "TALVIKC.EXE: a Unix program, not the DOS program (no MZ executable has"},
    {"batch_file_as_executable",
     {{"TALVIKC.EXE", "@ECHO OFF\r\nTALVIKC USERS LASTCALL.FD\r\n"}},
     {"TALVIKC.EXE"},
     2,
     "",
     "TALVIKC.EXE: a script or batch file, not a program (no MZ executable has"},
    {"executable_of_five_bytes",
     {{"TALVIKC.EXE", "MZ\x10\x00\x01"s}},
     {"TALVIKC.EXE"},
     2,
     "",
     "too short for an MZ header"},
    {"short_node_file",
     {{"PCBOARD.SYS", node_file(3, 0x1234, 53)}},
     {"PCBOARD.SYS"},
     0,
     "PCBOARD.SYS: PCBoard node file, 53 bytes (the missing bytes of the first 145 read as zeros)\n"
     "  user record number (23)  3 (the file ends before the logon minute: a logon run saves nothing)   "
     "(TALVIKC: saved at logon)\n"
     "  logon minute (52)        52 (00:52)   (TALVIKC: saved at logon)\n",
     ""},
    {"user_record",
     {{"USERS", user_record({"A", "B"}) + user_record({"B", "C"}) + user_record({"  mary ann", "DALLAS,TX", 255, -2})}},
     {"USERS:3"},
     0,
     "USERS: PCBoard USERS record 3, bytes 800 to 1198 (the 399 bytes a logoff run reads of the 400-byte record)\n"
     "  security level (107)  255   (TALVIKC: into LASTCALL.FD's zone)\n"
     "  times on (108)        65534 (the logoff run shows it as -2)   (TALVIKC: into LASTCALL.FD's net)\n"
     "  name (0)\n"
     "    stored             \"  mary ann               \"\n"
     "    logoff run writes  \"Mary Ann\"   (TALVIKC: into LASTCALL.FD's system name)\n"
     "    length             8\n"
     "  city (25)\n"
     "    stored             \"DALLAS,TX               \"\n"
     "    logoff run writes  \"Dallas,TX\"   (TALVIKC: into LASTCALL.FD's location)\n"
     "    length             9\n",
     ""},
    {"users_without_a_record_number", {{"USERS", user_record({"A", "B"})}}, {"USERS"}, 2, "", "needs a record number"},
    // Files that a logoff run refuses: the inspector shows them, and says why.
    {"users_record_with_a_nul_in_the_name",
     {{"USERS", user_record({"ONLY", "ONE"}) + user_record({"JOHN\0SMITH"s, "DALLAS"})}},
     {"USERS:2"},
     2,
     "",
     "USERS: record 2 is no PCBoard user record of 400 bytes: a NUL among its name's bytes (TALVIKC reports \"Bad "
     "file format\")"},
    {"users_record_cut_inside_the_city",
     {{"USERS", user_record({"ONLY", "ONE"}) + user_record({"JOHN SMITH", "DALLAS"}).substr(0, 30)}},
     {"USERS:2"},
     2,
     "",
     "record 2 is no PCBoard user record of 400 bytes: the file ends inside its name and city"},
    {"lastcall_that_is_no_frontdoor_file",
     {{"LASTCALL.FD", user_record({"JOHN SMITH", "DALLAS"})}},
     {"LASTCALL.FD"},
     2,
     "",
     "LASTCALL.FD: not a FrontDoor last-caller file: its first record's name length is more than 30 (TALVIKC "
     "reports \"Bad file format\")"},
    {"users_record_zero", {{"USERS", user_record({"A", "B"})}}, {"users:USERS:0"}, 2, "", "from 1 to 32767"},
    {"last_caller_file",
     {{"LASTCALL.FD", known_lastcall()}},
     {"LASTCALL.FD"},
     0,
     "LASTCALL.FD: FrontDoor last-caller file, 168 bytes\n"
     "  record 1 (bytes 0 to 83): last inbound call, left alone by TALVIKC\n"
     "    system name (0)  \"Sysop\" (length 5)\n"
     "    location (31)    \"\\x15\\x1C#*18?FMT[bip\" (length 14)\n"
     "    zone (72)        14642\n"
     "    net (74)         18240\n"
     "    node (76)        21838\n"
     "    point (78)       25436\n"
     "    time (80)        2138599786 = 2037-10-08 07:29:46 (local)\n"
     "  record 2 (bytes 84 to 167): last outbound call, which TALVIKC fills\n"
     "    system name (0)  \"John Smith\" (length 10)   (TALVIKC: the caller's name)\n"
     "    location (31)    \"Dallas, TX\" (length 10)   (TALVIKC: the caller's city)\n"
     "    zone (72)        7   (TALVIKC: security level)\n"
     "    net (74)         12   (TALVIKC: times on)\n"
     "    node (76)        20   (TALVIKC: minutes online)\n"
     "    point (78)       52651   (TALVIKC: kept as it was)\n"
     "    time (80)        739238400 = 1993-06-05 00:00:00 (local)   (TALVIKC: the time of the logoff run)\n",
     ""},
    {"json_one_object_per_file",
     {{"PCBOARD.SYS", node_file(3, 600)}, {"USERS", user_record({"JOHN SMITH", "\x8ELMHULT", 7, -1})}},
     {"--json", "PCBOARD.SYS", "USERS:1"},
     0,
     "{\"file\":\"PCBOARD.SYS\",\"kind\":\"node\",\"size\":145,\"user_record_number\":3,\"logon_minute\":600}\n"
     "{\"file\":\"USERS\",\"kind\":\"users\",\"size\":400,\"record\":1,\"beyond_end\":false,\"bytes_held\""
     ":399,\"security_level\":7,\"times_on\":65535,\"name\":{\"stored\":\"JOHN SMITH               \",\"st"
     "ored_bytes\":\"4A4F484E20534D495448202020202020202020202020202020\",\"logoff\":\"John Smith\",\"logoff"
     "_bytes\":\"4A6F686E20536D697468\",\"length\":10},\"city\":{\"stored\":\"\xC3\x84LMHULT              "
     "   \",\"stored_bytes\":\"8E4C4D48554C542020202020202020202020202020202020\",\"logoff\":\"\xC3\x84lmh"
     "ult\",\"logoff_bytes\":\"8E6C6D68756C74\",\"length\":7}}\n",
     ""},
    {"json_of_the_executable_and_of_lastcall",
     {{"TALVIKC.EXE", with_record(mz_image(100, 1), handoff_bytes(17, 1230))}, {"LASTCALL.FD", known_lastcall()}},
     {"--json", "TALVIKC.EXE", "LASTCALL.FD"},
     0,
     "{\"file\":\"TALVIKC.EXE\",\"kind\":\"executable\",\"size\":1127,\"signature\":\"MZ\",\"signature_byte"
     "s\":\"4D5A\",\"bytes_in_last_page\":100,\"pages\":1,\"load_image_bytes\":100,\"handoff_offset\":1123"
     ",\"handoff_record\":{\"user_record_number\":17,\"logon_minute\":1230}}\n"
     "{\"file\":\"LASTCALL.FD\",\"kind\":\"lastcall\",\"size\":168,\"records\":[{\"record\":1,\"call\":\"la"
     "st inbound call\",\"system_name\":{\"text\":\"Sysop\",\"text_bytes\":\"5379736F70\",\"length\":5,\"s"
     "tored\":\"SysopZahov}\xC3\xA4\xC3\xAF\xC3\x86\xC3\x96\xC3\xA1\xC2\xBA\xC2\xAB\xE2\x95\xA1\xE2\x95\x9D"
     "\xE2\x94\x9C\xE2\x95\xA9\xE2\x95\xA4\xE2\x95\xAA\xE2\x96\x80\xC2\xB5\xCF\x86\xE2\x8C\xA0\xE2\x88\x9A"
     "\\u0007\",\"stored_bytes\":\"5379736F705A61686F767D848B9299A0A7AEB5BCC3CAD1D8DFE6EDF4FB07\"},\"locat"
     "ion\":{\"text\":\"\\u0015\\u001C#*18?FMT[bip\",\"text_bytes\":\"151C232A31383F464D545B626970\",\"len"
     "gth\":14,\"stored\":\"\\u0015\\u001C#*18?FMT[bipw~\xC3\xA0\xC3\xAE\xC3\xB4\xC3\x9C\xC3\xAD\xC2\xBF\xC2"
     "\xBB\xE2\x95\xA2\xE2\x95\x9C\xE2\x94\x80\xE2\x95\xA6\xE2\x95\xA5\xE2\x94\x98\xCE\xB1\xCF\x84\xCE\xB5"
     "\xE2\x8C\xA1\\u0001\\u0008\\u000F\\u0016\\u001D$+\",\"stored_bytes\":"
     "\"151C232A31383F464D545B626970777E858C939AA1A8AFB6BDC4CBD2D9E0E7EEF501080F161D242B"
     "\"},\"zone\":14642,\"net\":18240,\"node\":21838,\"point\":25436,\"time\":2138599786},{\"record\":2,\"ca"
     "ll\":\"last outbound call\",\"system_name\":{\"text\":\"John Smith\",\"text_bytes\":\"4A6F686E20536D697468"
     "\",\"length\":10,\"stored\":\"John Smith                    "
     "\",\"stored_bytes\":\"4A6F686E20536D6974682020202020202020202020202020202020202020"
     "\"},\"location\":{\"text\":\"Dallas, TX\",\"text_bytes\":\"44616C6C61732C205458\",\"length\":10,\"st"
     "ored\":\"Dallas, TX                              "
     "\",\"stored_bytes\":\"44616C6C61732C205458202020202020202020202020202020202020202020202020202020202020"
     "\"},\"zone\":7,\"net\":12,\"node\":20,\"point\":52651,\"time\":739238400}]}\n",
     ""},
    // The file ends exactly where the record would begin: none stored yet.
    {"executable_ending_where_the_record_begins",
     {{"TALVIKC.EXE", mz_image(100, 1) + Bytes(1023, '\0')}},
     {"TALVIKC.EXE"},
     0,
     "TALVIKC.EXE: MZ executable, 1123 bytes\n"
     "  signature (0)           \"MZ\"\n"
     "  bytes in last page (2)  100\n"
     "  pages (4)               1\n"
     "  load image              100 bytes\n"
     "  hand-off record at      1123 (file offsets 1123 to 1126, 1023 bytes behind the load image)\n"
     "  hand-off record         none stored yet (the file ends 0 bytes before it): nobody waiting\n",
     ""},
    {"executable_ending_inside_the_record",
     {{"TALVIKC.EXE", with_record(mz_image(100, 1), "\x02\x00"s)}},
     {"TALVIKC.EXE"},
     0,
     "TALVIKC.EXE: MZ executable, 1125 bytes\n"
     "  signature (0)           \"MZ\"\n"
     "  bytes in last page (2)  100\n"
     "  pages (4)               1\n"
     "  load image              100 bytes\n"
     "  hand-off record at      1123 (file offsets 1123 to 1126, 1023 bytes behind the load image)\n"
     "  hand-off record (the file holds 2 of its 4 bytes, left by a logon run that failed: nobody waiting)\n"
     "    user record number  2 (nobody waiting)\n"
     "    logon minute        0 (nobody waiting)\n",
     ""},
    // Node files that name nobody: minute 1440 is no minute of the day,
    // and PCBoard's blanks read as 8224.
    {"node_file_naming_nobody",
     {{"PCBOARD.SYS", node_file(3, 1440)}, {"BLANK.SYS", node_file(0, 0).replace(9, 119, 119, ' ')}},
     {"PCBOARD.SYS", "node:BLANK.SYS"},
     0,
     "PCBOARD.SYS: PCBoard node file, 145 bytes\n"
     "  user record number (23)  3 (names nobody: a logon run saves nothing)   (TALVIKC: saved at logon)\n"
     "  logon minute (52)        1440 (not a minute of the day)   (TALVIKC: saved at logon)\n"
     "\n"
     "BLANK.SYS: PCBoard node file, 145 bytes\n"
     "  user record number (23)  8224 (names nobody: a logon run saves nothing)   (TALVIKC: saved at logon)\n"
     "  logon minute (52)        8224 (not a minute of the day)   (TALVIKC: saved at logon)\n",
     ""},
    {"node_file_last_minute_of_the_day",
     {{"PCBOARD.SYS", node_file(3, 1439)}},
     {"PCBOARD.SYS"},
     0,
     "PCBOARD.SYS: PCBoard node file, 145 bytes\n"
     "  user record number (23)  3   (TALVIKC: saved at logon)\n"
     "  logon minute (52)        1439 (23:59)   (TALVIKC: saved at logon)\n",
     ""},
    {"user_record_beyond_the_end",
     {{"USERS", user_record({"A", "B"})}},
     {"USERS:2"},
     0,
     "USERS: PCBoard USERS record 2, bytes 400 to 798 (the 399 bytes a logoff run reads of the 400-byte rec"
     "ord; beyond the end of the file: a logoff run transfers nobody)\n",
     ""},
    // Several complaints: the exit code is the worst of them (2, a file
    // the program cannot use), not the last (1, a missing file).
    {"worst_exit_code_of_several",
     {{"TALVIKC.EXE", mz_image(512, 2)}},
     {"TALVIKC.EXE", "LASTCALL.FD"},
     2,
     "",
     "LASTCALL.FD: No such file or directory"},
    {"end_of_options", {{"--json", "x"}}, {"--", "--json"}, 2, "", "--json: cannot tell what file this is"},
    {"unknown_option", {}, {"--color"}, 2, "", "--color: no such option"},
    {"version",
     {},
     {"--version"},
     0,
     "talvikc-inspect 1.3\n"
     "Copyright (C) 2026 The TALVIKC developers.\n"
     "License MIT: the LICENSE file that comes with the program.\n"
     "This is free software: you are free to change and redistribute it.\n"
     "There is NO WARRANTY, to the extent permitted by law.\n",
     ""},
    // users:N alone: record N of USERS here, found in any letter case.
    {"users_prefix_with_a_record_number_alone",
     {{"users", user_record({"A", "B"})}},
     {"users:2"},
     0,
     "USERS: PCBoard USERS record 2, bytes 400 to 798 (the 399 bytes a logoff run reads of the 400-byte rec"
     "ord; beyond the end of the file: a logoff run transfers nobody)\n",
     ""},
    // A file named .EXE that is no MZ executable is not headed as one.
    {"executable_without_the_mz_signature",
     {{"TALVIKC.EXE", "\x7f"
                      "ELF" +
                          Bytes(28, '\0')}},
     {"TALVIKC.EXE"},
     2,
     "TALVIKC.EXE: not an MZ executable (no \"MZ\" at its start), 32 bytes\n"
     "  signature (0)           \"\\x7FE\"\n"
     "  bytes in last page (2)  17996\n"
     "  pages (4)               0\n",
     "no MZ executable has a last page of more than 511 bytes"},
    // JSON Lines: an object for every file, one that cannot be read too.
    {"json_lines_with_a_missing_file",
     {{"PCBOARD.SYS", node_file(3, 600)}},
     {"--json", "node:NOPE.SYS", "PCBOARD.SYS"},
     1,
     "{\"file\":\"NOPE.SYS\",\"kind\":\"node\",\"error\":\"No such file or directory\"}\n"
     "{\"file\":\"PCBOARD.SYS\",\"kind\":\"node\",\"size\":145,\"user_record_number\":3,\"logon_minute\":600}\n",
     "NOPE.SYS: No such file or directory"},
    {"missing_file", {}, {"LASTCALL.FD"}, 1, "", "LASTCALL.FD: No such file or directory"},
    {"no_file_at_all", {}, {}, 2, "", "Usage: talvikc-inspect"},
    {"directory_in_a_files_place", {{"SUB/FILE", "x"}}, {"lastcall:SUB"}, 1, "", "SUB: Is a directory"},
    {"unknown_kind", {{"NOTES.TXT", "x"}}, {"NOTES.TXT"}, 2, "", "cannot tell what file this is"},
};

}  // namespace

// GoogleTest finds a PrintTo by argument-dependent lookup, so this must stay in the namespace of
// InspectCase. With it a failing case is reported by its name, for example short_node_file;
// without it GoogleTest would fall back to a dump of the object's bytes. The name is streamed as a
// C string and must not be null.
void PrintTo(const InspectCase& c, std::ostream* out) { *out << c.name; }

// A const object at namespace scope has internal linkage unless an earlier declaration says
// extern, so the header's declaration is what lets other sources link to this one. The span takes
// its length from the array, and a new row needs no count to be kept. The strings and vectors
// behind it are built while the program starts, so the initialiser of a static object in another
// source must not read the cases; code that runs from main can.
const std::span<const InspectCase> kInspectCases = kCases;

}  // namespace talvikc::e2e
