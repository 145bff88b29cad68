// Bit fields: bit 0 is the most significant bit of byte 0, a field holds its
// value most significant bit first.
#include <cstring>
#include <random>
#include <regex>

#include "comm_test_util.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reference packer, one bit at a time.
void ref_write(Bytes &buf, uint32_t value, uint32_t start, uint32_t end)
{
    // The reference packer walks the field one bit at a time, taking value bits from the most
    // significant end. For example, 0x5 (binary 101) into [4,6] gives width 3. Bits 4 and 6 get a
    // 1 (masks 0x08 and 0x02) and bit 5 gets a 0, so byte 0 becomes 0x0A, as the first case of
    // WriteAndReadFields expects.
    uint32_t width = end - start + 1;
    for (uint32_t i = 0; i < width; i++) {
        uint32_t pos = start + i;
        // Field position i takes value bit width-1-i, so the field's first (lowest-numbered) bit
        // holds the value's most significant bit.
        uint32_t bit = (value >> (width - 1 - i)) & 1u;
        // Bit numbering runs from the top of each byte: position pos%8 == 0 is mask 0x80 and
        // position 7 is 0x01.
        uint8_t mask = static_cast<uint8_t>(0x80u >> (pos % 8));
        // Sets or clears only the masked bit, so bits outside the field keep whatever the buffer
        // held.
        buf[pos / 8] = static_cast<uint8_t>(bit ? (buf[pos / 8] | mask) : (buf[pos / 8] & ~mask));
    }
}

using BitsTest = CommTest;

// Each case writes a value into a copy of `before`, compares the whole buffer with `after`, then
// reads the same field back. Cases cover fields that cross byte edges, touch the first or last
// bit, span five bytes, or sit between neighbours whose bits must survive.
TEST_F(BitsTest, WriteAndReadFields)
{
    struct Case {
        const char *desc;
        Bytes before;
        uint32_t value;
        uint32_t start, end;
        Bytes after;
    } cases[] = {
        {"0x5 into [4,6]", {0x00, 0x00}, 0x5, 4, 6, {0x0A, 0x00}},
        {"0x1FF into [4,12]", {0x00, 0x00}, 0x1FF, 4, 12, {0x0F, 0xF8}},
        {"single top bit", {0x00, 0x00}, 1, 0, 0, {0x80, 0x00}},
        {"last bit of the buffer", {0x00, 0x00}, 1, 15, 15, {0x00, 0x01}},
        {"two bits across a byte edge, high half", {0x00, 0x00}, 2, 7, 8, {0x01, 0x00}},
        {"two bits across a byte edge, low half", {0x00, 0x00}, 1, 7, 8, {0x00, 0x80}},
        {"neighbours keep their bits", {0xFF, 0xFF}, 0x0, 4, 12, {0xF0, 0x07}},
        {"full byte in the middle", {0xAA, 0xAA, 0xAA, 0xAA}, 0x3C, 8, 15, {0xAA, 0x3C, 0xAA, 0xAA}},
        {"32-bit field over five bytes", {0, 0, 0, 0, 0, 0, 0, 0}, 0x12345678, 4, 35,
         {0x01, 0x23, 0x45, 0x67, 0x80, 0, 0, 0}},
        {"32-bit field over five bytes, ones around", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0x12345678,
         4, 35, {0xF1, 0x23, 0x45, 0x67, 0x8F, 0xFF, 0xFF, 0xFF}},
        {"full 32-bit value into a 32-bit field", {0, 0, 0, 0}, 0xFFFFFFFFu, 0, 31, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"full 32-bit value across five bytes", {0, 0, 0, 0, 0, 0, 0, 0}, 0xFFFFFFFFu, 7, 38,
         {0x01, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0}},
        {"field ending at the last bit of a 64-bit buffer", {0, 0, 0, 0, 0, 0, 0, 0}, 0xABCDE, 44, 63,
         {0, 0, 0, 0, 0, 0x0A, 0xBC, 0xDE}},
        {"buffer of five bytes", {0, 0, 0, 0, 0}, 0x3, 38, 39, {0, 0, 0, 0, 0x03}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        Bytes buf = c.before;
        // The size passed is the whole buffer in bits, so the last-bit cases sit exactly at the
        // limit the functions accept.
        uint32_t bits = static_cast<uint32_t>(buf.size() * 8);
        ASSERT_EQ(vexa_comm_write_bits(buf.data(), bits, c.value, c.start, c.end), DPP_OK);
        EXPECT_EQ(buf, c.after);
        // Seeded with a nonzero value so that a read which failed to store its result cannot pass
        // by accident.
        uint32_t got = 0xDEADBEEF;
        ASSERT_EQ(vexa_comm_read_bits(buf.data(), bits, &got, c.start, c.end), DPP_OK);
        EXPECT_EQ(got, c.value);
    }
    // Successful writes and reads must log nothing at the fixture's print level.
    EXPECT_EQ(vxp_user_log_count(), 0u);
}

// 20000 random fields checked against ref_write. The fixed seed makes any failure repeat with the
// same bytes, field and value.
TEST_F(BitsTest, RandomRoundTripMatchesReference)
{
    std::mt19937 rng(0x5eed1234u);
    for (int iter = 0; iter < 20000; iter++) {
        uint32_t nbytes = 1 + rng() % 16;
        uint32_t bits = nbytes * 8;
        // Width runs from 1 to 32, but never past the buffer: a 1-byte buffer gives widths 1..8.
        uint32_t width = 1 + rng() % (bits < 32 ? bits : 32);
        // Start is at most bits-width, so end = start+width-1 never passes the last bit.
        uint32_t start = rng() % (bits - width + 1);
        uint32_t end = start + width - 1;
        uint32_t value = static_cast<uint32_t>(rng());
        // A 32-bit field takes any value; narrower ones are masked. The shift by 32 is skipped
        // because it is undefined for a 32-bit operand.
        if (width < 32) {
            value &= (1u << width) - 1;
        }
        Bytes buf(nbytes);
        // Random background bytes make a write that disturbs bits outside the field show up
        // against the reference.
        for (auto &b : buf) {
            b = static_cast<uint8_t>(rng());
        }
        Bytes want = buf;
        ref_write(want, value, start, end);

        ASSERT_EQ(vexa_comm_write_bits(buf.data(), bits, value, start, end), DPP_OK)
            << "bytes " << nbytes << " field [" << start << "," << end << "]";
        ASSERT_EQ(buf, want) << "bytes " << nbytes << " field [" << start << "," << end << "] value " << value;
        uint32_t got = 0;
        ASSERT_EQ(vexa_comm_read_bits(buf.data(), bits, &got, start, end), DPP_OK);
        ASSERT_EQ(got, value);
    }
}

// Each refused write must return its status, leave the 8-byte buffer as it was, and log exactly
// one line. The test names the print function that logs it and matches the text by regex.
TEST_F(BitsTest, RefusedArguments)
{
    struct Case {
        const char *desc;
        uint32_t bits;
        uint32_t value;
        uint32_t start, end;
        DPP_STATUS want;
        const char *pattern;  // the one log line, by regex
        const char *fn;
    } cases[] = {
        {"size not a multiple of 8", 12, 1, 0, 1, VEXA_RC_BITS_PARAM, R"(^\n buffer must be:\d+$)",
         "VEXA_COMM_TRACE_ERROR"},
        {"zero bits", 16, 0, 5, 4, VEXA_RC_BITS_PARAM, R"(^\nend_bit cannot be less than start_bit:\d+$)",
         "VEXA_COMM_TRACE_ERROR"},
        {"end bit at the buffer size", 16, 1, 15, 16, VEXA_RC_BITS_PARAM,
         R"(^\nend_bit exceeds the base_size!line:\d+,base_size_bit:16 end_bit:16$)", "VEXA_COMM_TRACE_ERROR"},
        {"33 bits", 64, 1, 0, 32, VEXA_RC_VALUE_INVALID,
         R"(^\n \S+vexa_common\.cpp:\d+\[Error:VALUE\[0x21\] INVALID\] \[min=0x1,max=0x20\] ! FUNCTION :vexa_comm_write_bits !\n$)",
         "VEXA_COMM_TRACE_ERROR"},
        {"value too big for 8 bits", 16, 0x100, 0, 7, VEXA_RC_BITS_VALUE_TOO_BIG,
         R"(^\nValue is too big to write in the bit field!:\d+,data:100,len:ff$)", "VEXA_COMM_PRINT"},
        {"value too big for 1 bit", 16, 2, 9, 9, VEXA_RC_BITS_VALUE_TOO_BIG,
         R"(^\nValue is too big to write in the bit field!:\d+,data:2,len:1$)", "VEXA_COMM_PRINT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        vxp_user_log_clear();
        // Eight bytes cover the largest size (64 bits) used in the cases.
        Bytes buf(8, 0x5A);
        EXPECT_EQ(vexa_comm_write_bits(buf.data(), c.bits, c.value, c.start, c.end), c.want);
        // The buffer must be untouched, so every check here is expected to run before any bit is
        // written.
        EXPECT_EQ(buf, Bytes(8, 0x5A)) << "a refused write leaves the buffer alone";
        auto recs = log_parsed();
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0].fn, c.fn);
        EXPECT_TRUE(std::regex_match(recs[0].msg, std::regex(c.pattern))) << recs[0].msg;
    }
}

// The value-too-big line goes through VEXA_COMM_PRINT and is expected even when the trace level is
// NONE. Here 0x10 needs 5 bits but [0,3] holds at most 0xF.
TEST_F(BitsTest, TooBigValueIsPrintedEvenWithTracesOff)
{
    g_vexa_print_level = VEXA_TRACE_LEVEL_NONE;
    uint8_t buf[2] = {};
    EXPECT_EQ(vexa_comm_write_bits(buf, 16, 0x10, 0, 3), VEXA_RC_BITS_VALUE_TOO_BIG);
    EXPECT_EQ(vxp_user_log_count(), 1u);
}

TEST_F(BitsTest, ReadRefusals)
{
    uint8_t buf[8] = {};
    uint32_t v = 0xDEAD;
    // The read path's end-bit message differs from the write path's: it shows only end_bit, not
    // base_size_bit.
    EXPECT_EQ(vexa_comm_read_bits(buf, 16, &v, 8, 16), VEXA_RC_BITS_PARAM);
    auto recs = log_parsed();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_TRUE(std::regex_match(recs[0].msg, std::regex(R"(^\nend_bit exceeds the base_size:\d+,end_bit:16$)")))
        << recs[0].msg;

    // the result is cleared before the width is checked
    v = 0xDEAD;
    // A 33-bit read is refused, but v is already zeroed, so callers see 0 rather than a stale
    // value on this refusal.
    EXPECT_EQ(vexa_comm_read_bits(buf, 64, &v, 0, 32), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(v, 0u);
    // In order: an inverted field, a size that is not a multiple of 8, then null buffer and null
    // result pointers.
    EXPECT_EQ(vexa_comm_read_bits(buf, 16, &v, 3, 2), VEXA_RC_BITS_PARAM);
    EXPECT_EQ(vexa_comm_read_bits(buf, 15, &v, 0, 2), VEXA_RC_BITS_PARAM);
    EXPECT_EQ(vexa_comm_read_bits(nullptr, 16, &v, 0, 2), VEXA_RC_POINT_NULL);
    EXPECT_EQ(vexa_comm_read_bits(buf, 16, nullptr, 0, 2), VEXA_RC_POINT_NULL);
    EXPECT_EQ(vexa_comm_write_bits(nullptr, 16, 0, 0, 2), VEXA_RC_POINT_NULL);
}

// A 5-byte (40-bit) buffer is accepted but, only at level ALL, noted as not a power of two. Both
// the write and the read log the note, hence two records. A 64-bit buffer logs nothing.
TEST_F(BitsTest, SizeNotPowerOfTwoIsNotedAtLevelAll)
{
    uint8_t buf[5] = {};
    uint32_t v = 0;
    g_vexa_print_level = VEXA_TRACE_LEVEL_DEBUG;
    EXPECT_EQ(vexa_comm_write_bits(buf, 40, 1, 0, 0), DPP_OK);
    EXPECT_EQ(vxp_user_log_count(), 0u);

    g_vexa_print_level = VEXA_TRACE_LEVEL_ALL;
    EXPECT_EQ(vexa_comm_write_bits(buf, 40, 1, 0, 0), DPP_OK);
    EXPECT_EQ(vexa_comm_read_bits(buf, 40, &v, 0, 0), DPP_OK);
    EXPECT_EQ(v, 1u);
    auto recs = log_parsed();
    ASSERT_EQ(recs.size(), 2u);
    for (const auto &r : recs) {
        EXPECT_EQ(r.fn, "VEXA_COMM_TRACE_ALL");
        EXPECT_EQ(r.msg, "\n buffer size[0x5] is not 2^n: add up to [0x8]");
    }
    vxp_user_log_clear();
    uint8_t buf8[8] = {};
    EXPECT_EQ(vexa_comm_write_bits(buf8, 64, 1, 0, 0), DPP_OK);
    EXPECT_EQ(vxp_user_log_count(), 0u);
}

TEST_F(BitsTest, ExFormWorkedExample)
{
    uint8_t buf[4] = {};
    // The ex form names a field by its most significant position, counted down from the buffer's
    // last bit, plus a length. With 32 bits, msb 15 and len 8 map to plain start 31-15 = 16, end
    // 23, which is byte 2.
    ASSERT_EQ(vexa_comm_write_bits_ex(buf, 32, 0xAB, 15, 8), DPP_OK);
    EXPECT_EQ(Bytes(buf, buf + 4), (Bytes{0x00, 0x00, 0xAB, 0x00}));
    uint32_t v = 0;
    ASSERT_EQ(vexa_comm_read_bits_ex(buf, 32, &v, 15, 8), DPP_OK);
    EXPECT_EQ(v, 0xABu);
    ASSERT_EQ(vexa_comm_read_bits(buf, 32, &v, 16, 23), DPP_OK);
    EXPECT_EQ(v, 0xABu);

    // swapped into a host-order word the field is bits 15..8
    vexa_comm_swap(buf, 4);
    uint32_t word = 0;
    // Copies the swapped bytes into a host-order word so the field can be checked as bits 15..8 of
    // that word.
    std::memcpy(&word, buf, 4);
    EXPECT_EQ(word, 0xAB00u);
}

// Random ex-form writes must match ref_write on the plain field start = bits-1-msb, end =
// start+len-1.
TEST_F(BitsTest, ExFormMapsOntoThePlainForm)
{
    std::mt19937 rng(77);
    for (int iter = 0; iter < 2000; iter++) {
        uint32_t nbytes = 1 + rng() % 16;
        uint32_t bits = nbytes * 8;
        uint32_t len = 1 + rng() % (bits < 32 ? bits : 32);
        // Msb runs from len-1 to bits-1, so the field always ends at or before the buffer's last
        // bit.
        uint32_t msb = len - 1 + rng() % (bits - len + 1);
        // The mask is built in 64 bits so that len 32 gives 0xFFFFFFFF without an undefined 32-bit
        // shift.
        uint32_t value = static_cast<uint32_t>(rng()) & static_cast<uint32_t>((1ULL << len) - 1);
        Bytes a(nbytes, 0x3C);
        Bytes b = a;
        ASSERT_EQ(vexa_comm_write_bits_ex(a.data(), bits, value, msb, len), DPP_OK);
        uint32_t start = bits - 1 - msb;
        ref_write(b, value, start, start + len - 1);
        ASSERT_EQ(a, b) << "msb " << msb << " len " << len;
        uint32_t got = 0;
        ASSERT_EQ(vexa_comm_read_bits_ex(a.data(), bits, &got, msb, len), DPP_OK);
        ASSERT_EQ(got, value);
    }
}

// Expected codes: zero-bit buffers, a zero length at the top bit, overflowing inputs and 33-bit
// lengths give VALUE_INVALID. Fields past the buffer and a zero length elsewhere give BITS_PARAM.
// For example, msb 3 with len 8 maps to start 28, end 35, past bit 31.
TEST_F(BitsTest, ExFormRefusals)
{
    struct Case {
        const char *desc;
        uint32_t bits, msb, len;
        DPP_STATUS want;
    } cases[] = {
        {"buffer of 0 bits", 0, 0, 1, VEXA_RC_VALUE_INVALID},
        {"length 0 at the top bit", 32, 31, 0, VEXA_RC_VALUE_INVALID},
        {"msb_start_pos overflows", 32, 0xFFFFFFF0u, 1, VEXA_RC_VALUE_INVALID},
        {"length overflows", 32, 0, 0xFFFFFFFFu, VEXA_RC_VALUE_INVALID},
        {"field runs past the last bit", 32, 3, 8, VEXA_RC_BITS_PARAM},
        {"msb beyond the buffer", 32, 40, 8, VEXA_RC_BITS_PARAM},
        {"33 bits", 64, 40, 33, VEXA_RC_VALUE_INVALID},
        {"length 0 elsewhere", 32, 15, 0, VEXA_RC_BITS_PARAM},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        Bytes buf(8, 0x77);
        uint32_t v = 0;
        EXPECT_EQ(vexa_comm_write_bits_ex(buf.data(), c.bits, 0, c.msb, c.len), c.want);
        // Read and write must refuse each case with the same code and leave the buffer unchanged.
        EXPECT_EQ(vexa_comm_read_bits_ex(buf.data(), c.bits, &v, c.msb, c.len), c.want);
        EXPECT_EQ(buf, Bytes(8, 0x77));
    }
    uint8_t buf[4] = {};
    uint32_t v = 0;
    EXPECT_EQ(vexa_comm_write_bits_ex(nullptr, 32, 0, 7, 8), VEXA_RC_POINT_NULL);
    EXPECT_EQ(vexa_comm_read_bits_ex(nullptr, 32, &v, 7, 8), VEXA_RC_POINT_NULL);
    EXPECT_EQ(vexa_comm_read_bits_ex(buf, 32, nullptr, 7, 8), VEXA_RC_POINT_NULL);

    vxp_user_log_clear();
    // The zero-size refusal must log one line that names vexa_comm_write_bits_ex and prints its
    // two checked values.
    EXPECT_EQ(vexa_comm_write_bits_ex(buf, 0, 0, 0, 1), VEXA_RC_VALUE_INVALID);
    auto recs = log_parsed();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_TRUE(std::regex_match(recs[0].msg, std::regex(R"(^\n \S+vexa_common\.cpp:\d+\[Error:VALUE\[val0=0x0\] INVALID\] \[val1=0x1\] ! FUNCTION :vexa_comm_write_bits_ex !\n$)")))
        << recs[0].msg;
}

}  // namespace
