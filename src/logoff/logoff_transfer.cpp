// The steps of the logoff transfer, in their order.
#include "logoff/logoff_transfer.hpp"

#include "log/debug_log.hpp"
#include "logoff/caller_record.hpp"
#include "logoff/last_caller_entry.hpp"
#include "logoff/last_caller_file.hpp"
#include "logoff/name_case.hpp"
#include "platform/platform.hpp"
#include "text/decimal_text.hpp"

namespace talvikc {

// Carries one record through fetch, check, case change, display and write, strictly in that order.
// A failed step ends the run inside platform::fatal_error, so no status comes back and nothing
// after it is reached.
void transfer_caller(std::string_view users_path, std::string_view lastcall_path, HandoffRecord saved)
{
    FetchedCaller fetched = fetch_user_record(users_path, saved.user_record_number);
    // A record that is no caller's must not reach FrontDoor's file.
    if (fetched.refusal != UserRecordRefusal::None) {
        const DecimalText record = decimal_text(saved.user_record_number);
        const DecimalText length = decimal_text(kUserRecordLength);
        platform::fatal_error(platform::Failure::BadFileFormat,
                              {platform::as_typed(users_path), ": record ", record.view(),
                               " is no PCBoard user record of ", length.view(), " bytes: ",
                               std::string_view(kUserRecordRefusalTexts[static_cast<int>(fetched.refusal)])});
    }
    // A reference, so the case changes below land in the record that is then shown and written.
    UserRecord& caller = fetched.record;
    log_line(log_texts::kConvertingCase);
    // The padded field does not hold its text's length, so it is kept from here: "DALLAS, TX"
    // gives 10.
    const std::size_t name_length = normalise_name(caller);
    const std::size_t city_length = normalise_city(caller);
    show_caller_summary(caller);
    // The logon minute goes along unchanged, as the update reads the clock itself: logon at 1,430
    // and logoff at 10 give 10 + 1440 - 1430 = 20 minutes.
    update_last_caller_file(lastcall_path, last_caller_entry(caller, name_length, city_length), saved.logon_minute);
}

}  // namespace talvikc
