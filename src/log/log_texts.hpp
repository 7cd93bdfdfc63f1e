// Every fixed text of TALVIKC.LOG, in the order a run writes them. Sysops
// compare their logs line by line and search them for these texts, so
// they are kept exactly as they are, in one place.
#pragma once

#include "records/handoff_record.hpp"
#include "records/node_record.hpp"
#include "text/text_pieces.hpp"

namespace talvikc::log_texts {

// The names that the lines about the two files of the command line append
// to the path (see log_named_file).
inline constexpr char kUsersName[] = "USERS";
inline constexpr char kLastCallName[] = "LASTCALL.FD";

// What begins a line about a path.
inline constexpr char kDash[] = " - ";

// The command line and the driver's checks.
inline constexpr char kBeganExecution[] = " - Began execution with command line -> ";
inline constexpr char kCheckingFor[] = " - Checking for ";
inline constexpr char kNotFound[] = " not found";
inline constexpr char kDeclaringVariables[] = " - Declaring TYPE'ed variables";
inline constexpr char kDimensioningVariables[] = " - Dimensioning all variables";
// A word after the two paths that is none of the switches: " - Ignoring "
// the word, then kNotASwitch.
inline constexpr char kIgnoring[] = " - Ignoring ";
inline constexpr char kNotASwitch[] = ": not a switch";

// A file that another program held for a moment, which the run waited
// for: " - Waited for " the name, then kHeldByAnother.
inline constexpr char kWaitedFor[] = " - Waited for ";
inline constexpr char kHeldByAnother[] = ": held by another program";

// The hand-off store.
inline constexpr auto kCheckingForExecutable = join_texts(" - Checking for ", kExecutableName);
inline constexpr auto kExecutableNotFound = join_texts(" - ", kExecutableName, " not found");
inline constexpr auto kGettingHeader = join_texts(" - Getting ", kExecutableName, " header info");
inline constexpr auto kExecutableClosed = join_texts(" - ", kExecutableName, " closed");
inline constexpr auto kCalculatingSize = join_texts(" - Calculating ", kExecutableName, " size");
inline constexpr auto kGettingRecord = join_texts(" - Getting last caller info from ", kExecutableName);
inline constexpr auto kUpdatingExecutable = join_texts(" - Updating ", kExecutableName);
inline constexpr auto kWritingRecord = join_texts(" - Opening & writing info to ", kExecutableName);
// A logoff run that finds nobody saved, and a logon run that saves its
// caller over one still waiting (whose record number follows).
inline constexpr char kNoCallerWaiting[] = " - No caller waiting";
inline constexpr char kReplacingCaller[] = " - Replacing waiting caller, record ";

// The logon capture.
inline constexpr auto kCheckingForNodeFile = join_texts(" - Checking for ", kNodeFileName);
inline constexpr auto kNodeFileNotFound = join_texts(" - ", kNodeFileName, " not found");
inline constexpr auto kGettingNodeFile = join_texts(" - Getting ", kNodeFileName, " info");
inline constexpr auto kNodeFileRead = join_texts(" - Info retrieved from ", kNodeFileName);

// The logoff transfer.
inline constexpr char kAttemptingToOpen[] = " - Attempting to open ";
inline constexpr char kUsersFileRead[] = " - Users file read and closed";
inline constexpr char kConvertingCase[] = " - Converting user info to upper/lower case";
inline constexpr char kPrintingCaller[] = " - Printing user info to screen";
inline constexpr char kOpening[] = " - Opening ";
inline constexpr char kAssigningVariables[] = " - Assigning variables";
inline constexpr char kCalculatingSystemTime[] = " - Calculating system time";
inline constexpr char kWritingInfoTo[] = " - Writing info to ";
inline constexpr char kClosed[] = " closed";
// Another node's logoff run wrote its caller into the second record after
// this run did (the path and LASTCALL.FD follow).
inline constexpr char kLaterCallerIn[] = " - Later caller already in ";

// The last line of a run: of a logoff run, and of every other.
inline constexpr char kClosingLogAndExiting[] = " - Closing log file and exiting";
inline constexpr char kExecutionEnded[] = " - Execution ended";

}  // namespace talvikc::log_texts
