/*
 * Checks the font files on disk against font_table, then what loadfont and the drawing calls make
 * of them. The first tests read file sizes and bytes directly, while the fixtures call loadfont,
 * point the draw target at a white buffer and look for black ink. Fonts are found through the
 * relative path gfonts/, so the working directory decides which set is loaded. PartialHome makes
 * use of that by moving into a temporary directory, and because the directory and the glyph store
 * are shared by the whole process, its teardown moves back and loads the full set again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/child_run.h"
#include "headless/headless_host.h"

namespace {

// Gives -1 when stat fails, which no expected size can equal, so a missing file shows up as a size
// mismatch.
long file_size(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

// Both the copy under the working directory and the one in the source tree must have the header
// plus one byte per pixel of every glyph cell. The fixed total also catches a table and files that
// were changed together.
TEST(FontFiles, SizesFollowTheFontTable) {
  long body = 0;
  for (const FontEntry& f : font_table) {
    long expect = FONT_FILE_HEADER + (long)f.glyphs * f.rows * f.cell_width;
    EXPECT_EQ(file_size(std::string("gfonts/") + f.file), expect) << f.file;
    EXPECT_EQ(file_size(std::string(QUELT_SOURCE_DIR "/data/gfonts/") + f.file), expect) << f.file;
    body += (long)f.glyphs * f.rows * f.cell_width;
  }
  EXPECT_EQ(body, 282368);
}

TEST(FontFiles, HoldOnlyTheThreePixelCodes) {
  for (const FontEntry& f : font_table) {
    FILE* fp = std::fopen((std::string("gfonts/") + f.file).c_str(), "rb");
    ASSERT_NE(fp, nullptr) << f.file;
    std::vector<unsigned char> data(FONT_FILE_HEADER + (size_t)f.glyphs * f.rows * f.cell_width);
    ASSERT_EQ(std::fread(data.data(), 1, data.size(), fp), data.size());
    std::fclose(fp);
    // Starts past the header, whose bytes are not pixel codes.
    for (size_t i = FONT_FILE_HEADER; i < data.size(); i++)
      ASSERT_TRUE(data[i] == 0 || data[i] == 7 || data[i] == 8) << f.file << " byte " << i;
  }
}

class LoadedFonts : public ::testing::Test {
 protected:
  // Three bytes per pixel, all white, so that black ink shows up as zero bytes. As a member it
  // outlives the drawing done in the test body.
  std::vector<u8> frame = std::vector<u8>(200 * 60 * 3, 0xFF);
  void SetUp() override {
    headless_reset();
    ASSERT_EQ(loadfont(), 0);
    set_draw_target(frame.data(), 200, 60);
  }
};

// Glyphs must lie back to back in the store in table order, without the file headers: font 1
// starts at glyphs * rows * cell_width of font 0.
TEST_F(LoadedFonts, EveryFontLoadsFromTheHome) {
  EXPECT_EQ(headless_log_text(), "");
  long offset = 0;
  for (int i = 0; i < NFONTS; i++) {
    EXPECT_EQ(g_font_glyphs[i], g_font_store + offset) << i;
    offset += (long)font_table[i].glyphs * font_table[i].rows * font_table[i].cell_width;
  }
}

TEST_F(LoadedFonts, DigitsHaveInkAndAWidthInsideTheCell) {
  for (int font = 0; font < NFONTS; font++) {
    for (char d = '0'; d <= '9'; d++) {
      std::fill(frame.begin(), frame.end(), 0xFF);
      int w = draw_glyph(d, 2, 2, 0x000000, COLOUR_TRANSPARENT, font);
      EXPECT_GT(w, 2) << "font " << font << " digit " << d;
      EXPECT_LE(w, font_table[font].cell_width);
      int ink = 0;
      // One byte in three is enough to count pixels, since black sets all the channels to 0.
      for (size_t i = 0; i < frame.size(); i += 3) ink += frame[i] == 0;
      EXPECT_GT(ink, 4) << "font " << font << " digit " << d;
    }
  }
  // The same digit is as wide in every row's measure: text advances by it.
  int one = draw_glyph('8', 0, 0, 0, COLOUR_TRANSPARENT, 2);
  EXPECT_EQ(draw_text(0, 20, "88", 0, COLOUR_TRANSPARENT, 2), 2 * one);
}

// A home of our own with only some of the fonts, one of them cut short.
class PartialHome : public ::testing::Test {
 protected:
  // mkdtemp overwrites the X's in place, so this has to be a writable array, and the final name is
  // known only after SetUp.
  char dir[64] = "/tmp/quelt_fonts_XXXXXX";
  char old[1024];
  void SetUp() override {
    headless_reset();
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(mkdir((std::string(dir) + "/gfonts").c_str(), 0755), 0);
  }
  // Leaves the temporary directory before deleting it. The reload comes last so that later tests
  // find the complete fonts in the store.
  void TearDown() override {
    ASSERT_EQ(chdir(old), 0);
    std::system((std::string("rm -rf ") + dir).c_str());
    loadfont();
  }
  void copy_font(const char* name) {
    std::string cmd = std::string("cp '") + old + "/gfonts/" + name + "' '" + dir + "/gfonts/'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
};

// One absent file must not fail the load: loadfont still returns 0 and logs a single error line.
TEST_F(PartialHome, MissingFontIsLoggedOnceAndTheOthersLoad) {
  for (const FontEntry& f : font_table)
    if (std::string(f.file) != "helv22b.sfo") copy_font(f.file);
  ASSERT_EQ(chdir(dir), 0);
  EXPECT_EQ(loadfont(), 0);
  std::vector<LogLine> log = headless_log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "loadfont:can't open file\n");
  EXPECT_EQ(log[0].flags, LOG_ERROR);
  std::vector<u8> buf(100 * 40 * 3, 0xFF);
  set_draw_target(buf.data(), 100, 40);
  // The missing font is blank and full width; the next one still draws.
  EXPECT_EQ(draw_glyph('5', 0, 0, 0, COLOUR_TRANSPARENT, 5), 16);
  for (u8 b : buf) ASSERT_EQ(b, 0xFF);
  EXPECT_GT(draw_glyph('5', 0, 0, 0, COLOUR_TRANSPARENT, 6), 0);
  bool ink = false;
  for (u8 b : buf) ink |= b == 0;
  EXPECT_TRUE(ink);
}

TEST_F(PartialHome, ShortFileGivesBlankFullWidthGlyphs) {
  for (const FontEntry& f : font_table) copy_font(f.file);
  std::string path = std::string(dir) + "/gfonts/helv15.sfo";
  // Keeps the header and ten pixel bytes, so the file still opens but cannot fill its glyphs.
  ASSERT_EQ(truncate(path.c_str(), FONT_FILE_HEADER + 10), 0);
  loadfont();  // the full fonts of the build's home first
  headless_reset();
  ASSERT_EQ(chdir(dir), 0);
  // An earlier load left glyphs in the store; the reload must not keep them.
  EXPECT_EQ(loadfont(), 0);
  EXPECT_EQ(headless_log_text(), "");
  std::vector<u8> buf(100 * 40 * 3, 0xFF);
  set_draw_target(buf.data(), 100, 40);
  EXPECT_EQ(draw_glyph('7', 0, 0, 0, COLOUR_TRANSPARENT, 2), 16);
  for (u8 b : buf) ASSERT_EQ(b, 0xFF);
}


// A pipe in place of a font file is refused at once, named with the reason;
// the other fonts load.
TEST_F(PartialHome, PipeInPlaceOfAFontIsRefusedWithoutWaiting) {
  for (const FontEntry& f : font_table)
    if (std::string(f.file) != "helv22b.sfo") copy_font(f.file);
  ASSERT_EQ(mkfifo((std::string(dir) + "/gfonts/helv22b.sfo").c_str(), 0600), 0);
  ASSERT_EQ(chdir(dir), 0);
  // Opening a pipe for reading normally blocks until a writer comes, and this one has none, so the
  // load is tried through the child helper. A set pointer for font 6 shows that loading went on
  // past the refused file.
  EXPECT_TRUE(ends_well_in_child([] {
    return loadfont() == 0 &&
           headless_log_text() == "loadfont:can't open file\n./gfonts/helv22b.sfo: not a regular file\n" &&
           g_font_glyphs[6] != nullptr;
  }));
}

}  // namespace
