// The steps of the logoff transfer, in their order.
#include "logoff/logoff_transfer.hpp"

#include "log/debug_log.hpp"
#include "logoff/caller_record.hpp"
#include "logoff/last_caller_entry.hpp"
#include "logoff/last_caller_file.hpp"
#include "logoff/name_case.hpp"

namespace talvikc {

void transfer_caller(std::string_view users_path, std::string_view lastcall_path, HandoffRecord saved)
{
    FetchedCaller fetched = fetch_user_record(users_path, saved.user_record_number);
    // A record number that USERS does not reach names nobody: a node file
    // written wrongly, or a USERS file packed since the logon. FrontDoor's
    // file is left as it is rather than given an empty caller.
    if (!fetched.on_file) {
        log_named_file(log_texts::kNoSuchRecord, users_path, log_texts::kUsersName);
        return;
    }
    UserRecord& caller = fetched.record;
    log_line(log_texts::kConvertingCase);
    const std::size_t name_length = normalise_name(caller);
    const std::size_t city_length = normalise_city(caller);
    show_caller_summary(caller);
    update_last_caller_file(lastcall_path, last_caller_entry(caller, name_length, city_length), saved.logon_minute);
}

}  // namespace talvikc
