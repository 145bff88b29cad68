// Readers of the kernel log the tests share.
#include "np_test_support.h"

#include <cstdarg>
#include <cstdio>

namespace np_test {

// Counts matching records, not occurrences: a record holding the needle twice still adds one.
size_t log_count(const std::string &needle)
{
    size_t n = 0;
    for (const auto &r : np_log_records()) {
        if (std::string(r.text).find(needle) != std::string::npos) {
            n++;
        }
    }
    return n;
}

long log_index(const std::string &needle, long from)
{
    // The scan starts at `from`, so a `from` at or past the end of the list answers -1.
    auto recs = np_log_records();
    for (size_t i = static_cast<size_t>(from); i < recs.size(); i++) {
        if (std::string(recs[i].text).find(needle) != std::string::npos) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

std::string log_record_with(const std::string &needle)
{
    for (const auto &r : np_log_records()) {
        std::string text(r.text);
        if (text.find(needle) != std::string::npos) {
            return text;
        }
    }
    return "";
}

// rfind at position 0 tests for a prefix, so a text of "[crvx_np][VEXA_COMM_TRACE_DEBUG][12] ..."
// matches routine VEXA_COMM_TRACE_DEBUG; when no record holds the needle, "" matches no prefix and
// the answer is false.
bool logged_by(const std::string &needle, const std::string &routine)
{
    return log_record_with(needle).rfind("[crvx_np][" + routine + "][", 0) == 0;
}

std::string log_message(const vxp_log_record_t &r)
{
    // past the third ']' and the blank after it
    std::string t(r.text);
    // Each search after the first starts one past the last ']', so "[a][b][7] hi" stops at index 8
    // and answers "hi"; fewer than three ']' keeps the whole text.
    size_t at = 0;
    for (int i = 0; i < 3 && at != std::string::npos; i++) {
        at = t.find(']', i == 0 ? 0 : at + 1);
    }
    return at == std::string::npos ? t : t.substr(at + 2);
}

std::vector<std::string> log_texts()
{
    std::vector<std::string> out;
    for (const auto &r : np_log_records()) {
        out.push_back(log_message(r));
    }
    return out;
}

size_t log_exact(const std::string &text)
{
    // Equality is exact, so an expected text must include any trailing newline the message
    // carries.
    size_t n = 0;
    for (const auto &t : log_texts()) {
        n += t == text ? 1 : 0;
    }
    return n;
}

std::string log_messages()
{
    std::string all;
    for (const auto &t : log_texts()) {
        all += t;
    }
    return all;
}

LogRecord parse_record(const vxp_log_record_t &r)
{
    LogRecord out;
    out.level = r.level;
    std::string s(r.text);
    size_t a = s.find("][");
    if (s.empty() || s[0] != '[' || a == std::string::npos) {
        return out;
    }
    size_t b = s.find("][", a + 2);
    size_t c = s.find("] ", b == std::string::npos ? 0 : b + 2);
    if (b == std::string::npos || c == std::string::npos) {
        return out;
    }
    out.tag = s.substr(1, a - 1);
    out.fn = s.substr(a + 2, b - a - 2);
    std::string line = s.substr(b + 2, c - b - 2);
    // Only a non-empty run of digits reaches stoi, so a text like "[t][f][x] m" stays unparsed
    // instead of throwing.
    if (line.empty() || line.find_first_not_of("0123456789") != std::string::npos) {
        return out;
    }
    out.line = std::stoi(line);
    out.msg = s.substr(c + 2);
    out.parsed = true;
    return out;
}

std::vector<LogRecord> log_parsed()
{
    std::vector<LogRecord> out;
    for (const auto &r : np_log_records()) {
        out.push_back(parse_record(r));
    }
    return out;
}

std::string strf(const char *fmt, ...)
{
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    // vsnprintf keeps at most 2047 characters; longer results are cut short.
    std::vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    return buf;
}

std::string counter_line(const char *name, uint32_t value)
{
    char val[32];
    // The value is formatted first so that all of "0x0000002a" is right-aligned as one string in
    // 18 columns.
    std::snprintf(val, sizeof(val), "0x%08x", value);
    return strf("%-50s  : %18s\n", name, val);
}

} // namespace np_test
