/*
 * Checks the text forms of set and candidate numbers: numbers are turned into names, names are
 * parsed back, and lists of sets are packed into grouped text. The fixed tables pin the numbering
 * itself, and the round trips then tie the writers to the parser, so a change to one side alone
 * shows up. The expected values depend only on the arguments, except in the bit-number test, which
 * fills the global renumbering table first.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <thread>

#include "engine/engine.h"

namespace {

TEST(SetName, FixedNamesOfEachFamily) {
  // A set number is 81 * family + 9 * first index + second index, all from 0. So 81 + 18 + 4 is
  // family C, third column, fifth digit: "C35", or "5C3" with the digit in front. N sets hold row
  // and column instead of a digit, so both forms put the row first: "N47" and "4N7".
  struct Case {
    int set;
    const char* name;
    const char* digit_first;
  };
  const Case cases[] = {
      {0, "R11", "1R1"},   {80, "R99", "9R9"},   {81, "C11", "1C1"}, {162, "N11", "1N1"},
      {243, "B11", "1B1"}, {324, "V11", "1V1"}, {325, "V12", "2V1"}, {4, "R15", "5R1"},
      {81 + 18 + 4, "C35", "5C3"}, {243 + 72 + 4, "B95", "5B9"}, {162 + 27 + 6, "N47", "4N7"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(set_name(c.set), c.name) << c.set;
    EXPECT_STREQ(set_name_dh(c.set), c.digit_first) << c.set;
  }
}

TEST(SetName, OutOfRangeAndLowerCase) {
  // 326 is the first number past V12 (325), so it already gets the placeholder.
  EXPECT_STREQ(set_name(326), "***");
  EXPECT_STREQ(set_name(-5 & 0x7fffffff), "***");
  EXPECT_STREQ(set_name_dh(400), "***");
  EXPECT_STREQ(set_name(162 | SET_NAME_LOWER), "n11");
  EXPECT_STREQ(link_name(243), "b11");
  // The lower-case flag has no effect here, unlike in set_name: the result stays upper case.
  EXPECT_STREQ(truth_name(243 | SET_NAME_LOWER), "B11");
  EXPECT_STREQ(link_name_dh(4), "5r1");
  EXPECT_STREQ(link_name(326), "***");
}

std::string lower(std::string s) {
  // The cast matters because std::tolower is undefined for negative char values other than EOF.
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// Every set, both notations of the letter-first form, both cases.
TEST(ParseSetName, RoundTripsEverySetInBothCases) {
  for (int s = 0; s < NSETS; s++) {
    std::string upper = truth_name(s);
    std::string low = link_name(s);
    EXPECT_EQ(low, lower(upper));
    const char* end = nullptr;
    EXPECT_EQ(parse_set_name(upper.c_str(), &end, '1'), s) << upper;
    // The end pointer lands just past the last digit used, and the calls with nullptr show that it
    // is optional.
    EXPECT_EQ(end, upper.c_str() + 3);
    EXPECT_EQ(parse_set_name(low.c_str(), nullptr, '1'), s) << low;
  }
}

// The digit-first names parse back through their letter-first reading.
TEST(ParseSetName, DigitFirstNamesMapBackToTheirSet) {
  for (int s = 0; s < NSETS; s++) {
    std::string dh = set_name_dh(s);
    std::string ldh = link_name_dh(s);
    EXPECT_EQ(ldh, lower(dh));
    // Digit-first: d, L, h (or r, N, c for cells).
    int family = s / 81;
    // Rebuilds the letter-first name: "4N7" becomes N, 4, 7, while "5R1" becomes R, 1, 5 because
    // its digit has to move to the end.
    std::string plain;
    if (family == 2) {
      plain = std::string(1, dh[1]) + dh[0] + dh[2];
    } else {
      plain = std::string(1, dh[1]) + dh[2] + dh[0];
    }
    EXPECT_EQ(parse_set_name(plain.c_str(), nullptr, '1'), s) << dh;
  }
}

TEST(ParseSetName, EdgeCases) {
  struct Case {
    const char* text;
    int set;
  };
  // 511 means no name was found. "V13" yields 326 instead, which is not the failure value yet
  // names no set, so a caller has to check the range as well. Blanks, a 0 and a leading unknown
  // letter are skipped, but a second letter straight after the first fails.
  const Case cases[] = {
      {"r12", 1},  {"r 1 2", 1}, {" R012", 1}, {"RC12", 511}, {"12", 511}, {"B1", 511},
      {"N95", 238}, {"n95", 238}, {"V12", 325}, {"V13", 326}, {"", 511},   {"x r11", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_set_name(c.text, nullptr, '1'), c.set) << c.text;
}

TEST(ParseSetName, ScanStopsAfterTwentyCharacters) {
  const char* text = "                   R11";  // R is the 20th character
  const char* end = nullptr;
  EXPECT_EQ(parse_set_name(text, &end, '1'), 511);
  EXPECT_EQ(end, text + 20);
  const char* fits = "                 R11";  // its last digit is the 20th
  EXPECT_EQ(parse_set_name(fits, &end, '1'), 0);
  EXPECT_EQ(end, fits + 20);
}

TEST(CandTag, CornerCandidatesInEveryForm) {
  struct Case {
    int cand;
    const char* tag;
    const char* assign;
    const char* bare;
    const char* rc;  // "%dr%dc%d" with a trailing blank
  };
  // A candidate is 81 * row + 9 * column + digit, from 0: 4 * 81 + 2 * 9 + 6 is row 5, column 3,
  // digit 7. Tags read row, column, digit ("p537"), while the last form puts the digit first
  // ("7r5c3 ").
  const Case cases[] = {
      {0, "p111", "a111", "111", "1r1c1 "},
      {8, "p119", "a119", "119", "9r1c1 "},
      {72, "p191", "a191", "191", "1r1c9 "},
      {648, "p911", "a911", "911", "1r9c1 "},
      {728, "p999", "a999", "999", "9r9c9 "},
      {4 * 81 + 2 * 9 + 6, "p537", "a537", "537", "7r5c3 "},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(cand_tag(c.cand, 0), c.tag);
    EXPECT_STREQ(cand_tag(c.cand, CAND_TAG_ASSIGN), c.assign);
    EXPECT_STREQ(cand_tag(c.cand, CAND_TAG_BARE), c.bare);
    EXPECT_STREQ(cand_name_checked(c.cand, 0), c.tag);
    char buf[8] = {};
    ASSERT_EQ(cand_code(buf, c.cand, ' ', 0), 6);
    EXPECT_EQ(std::string(buf, 6), c.rc);
  }
  EXPECT_STREQ(cand_tag_sp(728, 'x'), " x999");
  EXPECT_STREQ(cand_name_checked(729, 0), "pxxx");
  EXPECT_STREQ(cand_name_checked(-1, 0), "pxxx");
}

TEST(CandTag, BitNumbersGoThroughTheRenumbering) {
  g_bit_count = 2;
  // Bit 0 stands for candidate 10, which is row 1, column 2, digit 2. Mode 1 writes digit, row,
  // column and then the separator, hence "212z" below.
  g_bit_cand[0] = 10;
  g_bit_cand[1] = 728;
  EXPECT_STREQ(cand_tag(1, CAND_TAG_BIT), "p999");
  EXPECT_STREQ(cand_tag(2, CAND_TAG_BIT), "pxxx");
  EXPECT_STREQ(cand_tag(-1, CAND_TAG_BIT), "pxxx");
  char buf[8] = {};
  EXPECT_EQ(cand_code(buf, 0, 'z', 1 | CAND_CODE_BIT), 4);
  EXPECT_EQ(std::string(buf, 4), "212z");
  EXPECT_EQ(cand_code(buf, 2, 'z', CAND_CODE_BIT), 0);
  // The count is global, so it is cleared for whatever runs next in this process.
  g_bit_count = 0;
}

TEST(CandCode, ModesAndRange) {
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(cand_code(buf, 0, '3', 2), 2);
  // The untouched '#' shows that nothing is written past the returned length, not even a
  // terminator.
  EXPECT_EQ(std::string(buf, 3), "&.#");
  EXPECT_EQ(cand_code(buf, 0, 'q', 2), 2);
  EXPECT_EQ(std::string(buf, 2), "q.");
  EXPECT_EQ(cand_code(buf, 4 * 81 + 2 * 9 + 6, ',', 1), 4);
  EXPECT_EQ(std::string(buf, 4), "753,");
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(cand_code(buf, 729, ',', 0), 0);
  EXPECT_EQ(buf[0], '#');
}

std::string group(std::initializer_list<int> sets, int flags) {
  i16 list[400];
  int n = 0;
  for (int s : sets) list[n++] = (i16)s;
  char out[600];
  int len = write_set_group(list, n, out, sizeof out, flags);
  // The returned length leaves out the terminator.
  EXPECT_EQ(len, (int)std::strlen(out));
  return out;
}

TEST(WriteSetGroup, GroupsRowsColumnsCellsAndVirtualSets) {
  EXPECT_EQ(group({0, 1}, 0), "{12R1}");
  EXPECT_EQ(group({0, 9}, 0), "{1R12}");
  EXPECT_EQ(group({162}, 0), "{1N1}");
  // Virtual sets come out ahead of columns, although their numbers are higher.
  EXPECT_EQ(group({81, 324}, GROUP_LOWER), "{1v1 1c1}");
  EXPECT_EQ(group({162 + 18, 162 + 19}, 0), "{3N12}");
  EXPECT_EQ(group({162 + 2, 162 + 11}, 0), "{12N3}");
  EXPECT_EQ(group({}, 0), "{}");
  EXPECT_EQ(group({}, GROUP_NO_BRACES), "");
  EXPECT_EQ(group({0, 1}, GROUP_NO_BRACES), "12R1");
  // Without the key, the index shared by the whole group is dropped: the row in "12R1", the digit
  // in "1R12".
  EXPECT_EQ(group({0, 1}, GROUP_NO_KEY), "{12R}");
  EXPECT_EQ(group({0, 9}, GROUP_NO_KEY), "{R12}");
  // A square of two rows by two digits is a tie, so it is read by digit.
  EXPECT_EQ(group({243, 0, 1, 9, 10}, 0), "{1R12 2R12 1B1}");
  // The low nine bits of an entry are the set; duplicates count once.
  EXPECT_EQ(group({0x200 | 0, 0, 1}, 0), "{12R1}");
}

TEST(WriteSetGroup, SkipsIndicesThatNameNoSet) {
  EXPECT_EQ(group({0, 326, 511}, 0), "{1R1}");
}

TEST(WriteSetGroup, TooSmallOutputIsLeftUntouched) {
  i16 list[2] = {0, 1};
  char out[6];
  std::memset(out, '#', sizeof out);
  // "{12R1}" needs six characters plus a terminator, so 6 bytes fail and 7 are just enough.
  EXPECT_EQ(write_set_group(list, 2, out, 6, 0), -1);
  EXPECT_EQ(out[0], '#');
  char fits[7];
  EXPECT_EQ(write_set_group(list, 2, fits, 7, 0), 6);
  EXPECT_STREQ(fits, "{12R1}");
}

TEST(WriteSetGroup, EverySetFitsTheLongestText) {
  i16 list[NSETS];
  for (int s = 0; s < NSETS; s++) list[s] = (i16)s;
  char out[2048];
  int len = write_set_group(list, NSETS, out, sizeof out, 0);
  ASSERT_GT(len, 0);
  EXPECT_EQ(std::string(out).substr(0, 18), "{12V1 1R123456789 ");
  EXPECT_EQ(out[len - 1], '}');
}

TEST(SetName, EachThreadHasItsOwnBuffer) {
  const char* mine = set_name(0);
  std::string other;
  // The name is copied into a string inside the thread, because a per-thread buffer does not
  // outlive its thread.
  std::thread t([&] { other = set_name(80); });
  t.join();
  EXPECT_STREQ(mine, "R11");
  EXPECT_EQ(other, "R99");
}

}  // namespace
