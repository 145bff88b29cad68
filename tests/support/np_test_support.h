// Readers of the kernel log the tests share.
//
// The platform keeps every record written since the last
// vxp_user_log_clear(); a record's text is "[tag][routine][line] message".
// These helpers only read that list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vexa_platform.h"

// Kernel-log records captured since the last vxp_user_log_clear().
inline std::vector<vxp_log_record_t> np_log_records()
{
    std::vector<vxp_log_record_t> out;
    uint32_t n = vxp_user_log_count();
    out.resize(n);
    for (uint32_t i = 0; i < n; i++) {
        vxp_user_log_get(i, &out[i]);
    }
    return out;
}

// True when some record's text contains needle.
inline bool np_log_contains(const std::string &needle)
{
    for (const auto &r : np_log_records()) {
        if (std::string(r.text).find(needle) != std::string::npos) {
            return true;
        }
    }
    return false;
}

namespace np_test {

// Number of records containing needle.
size_t log_count(const std::string &needle);

// Index of the first record containing needle at or after `from`; -1 if none.
long log_index(const std::string &needle, long from = 0);

// The whole record (tag, trace routine, line, text) of the first record
// containing needle; "" when there is none.
std::string log_record_with(const std::string &needle);

// True when the record holding needle came from the trace routine `routine`
// (e.g. "VEXA_COMM_TRACE_DEBUG").
bool logged_by(const std::string &needle, const std::string &routine);

// The message of one record: its text after "[tag][routine][line] " (the
// whole text when it has no such prefix).
std::string log_message(const vxp_log_record_t &r);

// The messages of the records, one per record.
std::vector<std::string> log_texts();

// Number of records whose message is exactly text.
size_t log_exact(const std::string &text);

// The messages of all records run together.
std::string log_messages();

// One record taken apart: "[tag][routine][line] message".  `parsed` is false
// (and only `level` set) when the text does not have that shape.
struct LogRecord {
    int level = -1;
    std::string tag;
    std::string fn;
    int line = -1;
    std::string msg;
    bool parsed = false;
};

LogRecord parse_record(const vxp_log_record_t &r);
std::vector<LogRecord> log_parsed();

// printf into a std::string.
std::string strf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// One line of the counter prints: the name left-aligned in 50 columns, the
// value as 0x%08x right-aligned in 18.
std::string counter_line(const char *name, uint32_t value);

} // namespace np_test
