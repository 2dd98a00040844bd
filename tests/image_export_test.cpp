// Image export: the BMP layout, the thumbnail, the PNG conversion, the dump
// line and the failure paths.
#include "engine/files/image_export.h"

#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>

#include "tests/file_fixture.h"

namespace {

std::vector<std::string> g_kept;
// The BMPs the export made, read as it removes them.
std::vector<std::vector<u8>> g_kept_bytes;

class ImageExport : public FileTest {
 protected:
  std::string dir;
  void SetUp() override {
    FileTest::SetUp();
    dir = home + "/img";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::snprintf(g_image_dir, IMAGE_DIR_SIZE, "%s", dir.c_str());
    g_dump_fd = 0;
    g_layout_opts.fetch_and(~(u32)LAYOUT_THUMBNAILS);
    g_defs.interface_opts &= ~INTERFACE_EQUAL_THUMBS;
    g_defs.image_background = 1;
    g_interface_level = 0;
    g_image_url_on = 1;
    g_movie_mode = 0;
    g_view_writeback = 0;
    g_kept.clear();
    g_kept_bytes.clear();
    g_image_unlink = [](const char* p) {
      g_kept.push_back(p);
      g_kept_bytes.push_back(read_bytes(p));
      return 0;
    };
  }
  void TearDown() override {
    g_image_unlink = unlink;
    if (g_dump_fd > 0) close(g_dump_fd);
    g_dump_fd = 0;
    FileTest::TearDown();
  }
  std::string dump() {
    auto b = read_bytes(home + "/xdump.txt");
    return std::string(b.begin(), b.end());
  }
};

// Pixel (x, y) of a test image, B, G, R.
std::vector<u8> make_image(int w, int h) {
  std::vector<u8> px((size_t)w * h * 3);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      u8* p = &px[((size_t)y * w + x) * 3];
      p[0] = (u8)(x * 20 + 1);
      p[1] = (u8)(y * 20 + 2);
      p[2] = (u8)(x * y + 3);
    }
  return px;
}

u32 le32(const std::vector<u8>& b, int at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (u32)b[at + 3] << 24;
}

// Decodes an RGB PNG: its rows top down.
bool read_png(const std::string& path, int* w, int* h, std::vector<u8>* rgb) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  *w = (int)png_get_image_width(png, info);
  *h = (int)png_get_image_height(png, info);
  bool ok = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8;
  rgb->assign((size_t)*w * *h * 3, 0);
  for (int y = 0; y < *h; y++) png_read_row(png, rgb->data() + (size_t)y * *w * 3, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return ok;
}

TEST_F(ImageExport, TenByTenBmpIsBottomUpAndPngMatchesTheSource) {
  auto px = make_image(10, 10);
  u32 board = g_board_colour;
  ASSERT_EQ(export_image("pic", px.data(), 10, 10, 10), 1);
  ASSERT_EQ(g_kept_bytes.size(), 1u);
  auto b = g_kept_bytes[0];
  ASSERT_EQ(b.size(), 374u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(le32(b, 2), 374u);
  EXPECT_EQ(le32(b, 6), 0u);
  EXPECT_EQ(le32(b, 10), 54u);
  EXPECT_EQ(le32(b, 14), 40u);
  EXPECT_EQ(le32(b, 18), 10u);
  EXPECT_EQ(le32(b, 22), 10u);
  EXPECT_EQ(b[26] | b[27] << 8, 1);
  EXPECT_EQ(b[28] | b[29] << 8, 24);
  for (int at = 30; at < 54; at += 4) EXPECT_EQ(le32(b, at), 0u) << at;
  // The first stored row is the bottom image row, padded with two zeros.
  for (int y = 0; y < 10; y++) {
    const u8* row = &b[54 + y * 32];
    EXPECT_EQ(0, std::memcmp(row, &px[(9 - y) * 30], 30)) << y;
    EXPECT_EQ(row[30], 0);
    EXPECT_EQ(row[31], 0);
  }
  int w, h;
  std::vector<u8> rgb;
  ASSERT_TRUE(read_png(dir + "/pic.png", &w, &h, &rgb));
  ASSERT_EQ(w, 10);
  ASSERT_EQ(h, 10);
  for (size_t i = 0; i < px.size(); i += 3) {
    EXPECT_EQ(rgb[i], px[i + 2]);
    EXPECT_EQ(rgb[i + 1], px[i + 1]);
    EXPECT_EQ(rgb[i + 2], px[i]);
  }
  EXPECT_EQ(dump(), "[img]http://ROOT/pic.png[/img]\n");
  // The BMP never had a name of its own, and is gone.
  EXPECT_FALSE(file_exists(dir + "/pic.bmp"));
  EXPECT_FALSE(file_exists(g_kept[0]));
  EXPECT_EQ(g_board_colour, board);
  EXPECT_EQ(g_view_writeback, 0);
}

TEST_F(ImageExport, ThreeByThreeThumbIsTheMeanUnsharpened) {
  g_layout_opts.fetch_or(LAYOUT_THUMBNAILS);
  auto px = make_image(3, 3);
  ASSERT_EQ(export_image("t3", px.data(), 3, 3, 3), 1);
  ASSERT_EQ(g_kept_bytes.size(), 2u);
  auto t = g_kept_bytes[1];
  ASSERT_EQ(t.size(), 58u);
  for (int ch = 0; ch < 3; ch++) {
    int sum = 0;
    for (int i = 0; i < 9; i++) sum += px[i * 3 + ch];
    EXPECT_EQ(t[54 + ch], sum / 9) << ch;
  }
  EXPECT_EQ(dump(), "[url=http://ROOT/t3.png][img]http://ROOT/t3t.png[/img][/url]\n\n");
  EXPECT_TRUE(file_exists(dir + "/t3t.png"));
}

TEST_F(ImageExport, NarrowImageHasNoThumbnailAndEqualThumbsAreSquare) {
  g_layout_opts.fetch_or(LAYOUT_THUMBNAILS);
  auto px = make_image(2, 5);
  EXPECT_EQ(export_image("narrow", px.data(), 2, 5, 2), 1);
  EXPECT_FALSE(file_exists(dir + "/narrowt.png"));
  g_defs.interface_opts |= INTERFACE_EQUAL_THUMBS;
  auto big = make_image(300, 90);
  ASSERT_EQ(export_image("eq", big.data(), 300, 90, 300), 1);
  auto t = g_kept_bytes.back();
  EXPECT_EQ(t.size(), 84726u);
  EXPECT_EQ(le32(t, 18), 168u);
  // The corner is background: "Bright White" as B, G, R.
  EXPECT_EQ(t[54], 0xFC);
  EXPECT_EQ(t[55], 0xFF);
  EXPECT_EQ(t[56], 0xFF);
}

TEST_F(ImageExport, SharpenPixel) {
  // A 3 x 3 neighbourhood in a store of 12 bytes a row; q is the centre.
  auto run = [](u8 centre, u8 around) {
    u8 store[3 * 12];
    std::memset(store, around, sizeof store);
    std::memset(store + 12 + 3, centre, 3);
    u8 out[3];
    sharpen_pixel(out, store + 12 + 3, 12);
    return (int)out[0];
  };
  EXPECT_EQ(run(100, 100), 100);
  EXPECT_EQ(run(0, 200), 0);
  EXPECT_GT(run(150, 100), 150);
  EXPECT_LT(run(100, 150), 100);
  EXPECT_EQ(run(250, 10), 255);
}

TEST_F(ImageExport, FailuresRestoreThePalette) {
  auto px = make_image(6, 6);
  u32 board = g_board_colour, light = g_shade_light;
  std::snprintf(g_image_dir, IMAGE_DIR_SIZE, "%s", (home + "/missing").c_str());
  EXPECT_EQ(export_image("x", px.data(), 6, 6, 6), 0);
  EXPECT_NE(headless_log_text().find("Can't open output, check image directory setting\n"),
            std::string::npos);
  EXPECT_EQ(g_board_colour, board);
  EXPECT_EQ(g_shade_light, light);
  EXPECT_EQ(g_view_writeback, 0);
  // An existing PNG and a refused overwrite: nothing is written.
  std::snprintf(g_image_dir, IMAGE_DIR_SIZE, "%s", dir.c_str());
  write_bytes(dir + "/x.png", {1, 2, 3});
  headless_set_reply("confirm_overwrite", 0);
  EXPECT_EQ(export_image("x", px.data(), 6, 6, 6), 0);
  EXPECT_EQ(read_bytes(dir + "/x.png"), (std::vector<u8>{1, 2, 3}));
  EXPECT_FALSE(file_exists(dir + "/x.bmp"));
  // Movie mode asks nothing.
  g_movie_mode = 2;
  EXPECT_EQ(export_image("x", px.data(), 6, 6, 6), 1);
  EXPECT_EQ(headless_call_count("confirm_overwrite"), 1);
  EXPECT_EQ(g_view_writeback, 0);
}

TEST_F(ImageExport, ConversionFailuresLeaveNoPng) {
  EXPECT_EQ(bmp_to_png((dir + "/none.bmp").c_str(), (dir + "/none.png").c_str()), 0);
  write_bytes(dir + "/bad.bmp", std::vector<u8>(54, 0));
  EXPECT_EQ(bmp_to_png((dir + "/bad.bmp").c_str(), (dir + "/bad.png").c_str()), 0);
  EXPECT_FALSE(file_exists(dir + "/bad.png"));
  auto px = make_image(4, 4);
  ASSERT_EQ(export_image("ok", px.data(), 4, 4, 4), 1);
  auto b = g_kept_bytes.back();
  ASSERT_GT(b.size(), 60u);
  write_bytes(dir + "/ok.bmp", b);
  write_bytes(dir + "/short.bmp", std::vector<u8>(b.begin(), b.end() - 5));  // short pixel data
  EXPECT_EQ(bmp_to_png((dir + "/short.bmp").c_str(), (dir + "/short.png").c_str()), 0);
  EXPECT_FALSE(file_exists(dir + "/short.png"));
  EXPECT_EQ(bmp_to_png((dir + "/ok.bmp").c_str(), (home + "/nodir/ok.png").c_str()), 0);
}

TEST_F(ImageExport, PictureWithoutItsPngIsAFailureThatSaysSo) {
  auto px = make_image(4, 4);
  // The PNG cannot be put in place: the conversion itself fails.
  g_io_rename = [](const char* from, const char* to) {
    size_t n = std::strlen(to);
    if (n > 4 && std::strcmp(to + n - 4, ".png") == 0) {
      errno = EIO;
      return -1;
    }
    return ::rename(from, to);
  };
  EXPECT_EQ(export_image("m", px.data(), 4, 4, 4), 0);
  EXPECT_EQ(headless_log_text(), "Rename failed, " + dir + "/m.png unchanged: Input/output error\n"
                                 "Can't write image " + dir + "/m.png\n");
  EXPECT_EQ(headless_log().back().flags, LOG_ERROR);
  EXPECT_FALSE(file_exists(home + "/xdump.txt"));  // no link to a picture that is not there
  EXPECT_FALSE(file_exists(dir + "/m.png"));
  EXPECT_EQ(g_view_writeback, 0);
  g_io_rename = [](const char* a, const char* b) { return ::rename(a, b); };
  // A BMP name is none of the export's: whatever holds it is left alone.
  headless_reset();
  ASSERT_EQ(mkdir((dir + "/n.bmp").c_str(), 0700), 0);
  EXPECT_EQ(export_image("n", px.data(), 4, 4, 4), 1);
  EXPECT_EQ(headless_log_text(), "");
  EXPECT_TRUE(pfe_is_dir((dir + "/n.bmp").c_str()));
}

TEST_F(ImageExport, DumpLineNamesAndPaths) {
  auto px = make_image(4, 4);
  g_interface_level = 3;
  std::snprintf(g_image_host, sizeof g_image_host, "%s", "host.example");
  // The name is used unchanged in the file names.
  ASSERT_EQ(export_image("a\\b", px.data(), 4, 4, 4), 1);
  EXPECT_TRUE(file_exists(dir + "/a\\b.png"));
  EXPECT_EQ(dump(), "[img]http://host.example/a/b.png[/img]\n");
  g_image_url_on = 0;
  ASSERT_EQ(export_image("c", px.data(), 4, 4, 4), 1);
  EXPECT_NE(dump().find(dir + "/c.png\n"), std::string::npos);
  std::string long_name(296, 'n');
  EXPECT_EQ(export_image(long_name.c_str(), px.data(), 4, 4, 4), 0);
}

// The paths confirm_overwrite was asked about, in order.
std::vector<std::string> asked_paths() {
  std::vector<std::string> out;
  for (const HostCall& c : headless_calls())
    if (c.name == "confirm_overwrite") out.push_back(c.text);
  return out;
}

// Names in dir, sorted.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') out.push_back(e->d_name);
    closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void on_alarm(int) {}

// While it lives, a blocking open or write is cut short after some seconds
// (EINTR) instead of hanging the test: an export that waits on a pipe fails
// its test rather than stopping the suite.
class AlarmGuard {
 public:
  AlarmGuard() {
    struct sigaction sa = {};
    sa.sa_handler = on_alarm;  // no SA_RESTART: the blocked call returns
    sigaction(SIGALRM, &sa, &old_);
    alarm(20);
  }
  ~AlarmGuard() {
    alarm(0);
    sigaction(SIGALRM, &old_, nullptr);
  }

 private:
  struct sigaction old_;
};

// Something that is not a writable regular file under the name of a file the
// export writes (the picture's PNG or the thumbnail's): the export asks
// nothing, writes nothing and leaves it as it was; a pipe does not stop it, a
// link is not followed.
TEST_F(ImageExport, OutputNameHeldByOtherThanAWritableFileIsLeftAlone) {
  enum Kind { PIPE, LINK_TO_READ_ONLY, LINK_TO_WRITABLE, DIRECTORY, READ_ONLY };
  const char* const files[] = {"p.png", "pt.png"};
  const Kind kinds[] = {PIPE, LINK_TO_READ_ONLY, LINK_TO_WRITABLE, DIRECTORY, READ_ONLY};
  g_layout_opts.fetch_or(LAYOUT_THUMBNAILS);
  auto px = make_image(9, 9);
  const std::vector<u8> theirs = {9, 8, 7};
  int n = 0;
  for (const char* file : files)
    for (Kind kind : kinds) {
      SCOPED_TRACE(std::string(file) + " kind " + std::to_string(kind));
      const std::string d = dir + "/c" + std::to_string(n), at = d + "/" + file;
      const std::string victim = home + "/victim" + std::to_string(n++);
      ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
      std::snprintf(g_image_dir, IMAGE_DIR_SIZE, "%s", d.c_str());
      write_bytes(victim, theirs);
      switch (kind) {
        case PIPE: ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); break;
        case LINK_TO_READ_ONLY: ASSERT_EQ(chmod(victim.c_str(), 0444), 0); [[fallthrough]];
        case LINK_TO_WRITABLE: ASSERT_EQ(symlink(victim.c_str(), at.c_str()), 0); break;
        case DIRECTORY: ASSERT_EQ(mkdir(at.c_str(), 0700), 0); break;
        case READ_ONLY:
          write_bytes(at, theirs);
          ASSERT_EQ(chmod(at.c_str(), 0444), 0);
          break;
      }
      headless_reset();
      {
        AlarmGuard guard;
        EXPECT_EQ(export_image("p", px.data(), 9, 9, 9), 0);
      }
      const std::string why = kind == READ_ONLY ? "File is read-only, left unchanged: "
                                                : "Not a regular file, left unchanged: ";
      EXPECT_EQ(headless_log_text(),
                why + at + "\nCan't open output, check image directory setting\n");
      EXPECT_EQ(headless_call_count("confirm_overwrite"), 0);
      EXPECT_EQ(names_in(d), std::vector<std::string>{file});
      struct stat st;
      ASSERT_EQ(lstat(at.c_str(), &st), 0);
      if (kind == PIPE) {
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
      }
      if (kind == DIRECTORY) {
        EXPECT_TRUE(S_ISDIR(st.st_mode));
      }
      if (kind == LINK_TO_READ_ONLY || kind == LINK_TO_WRITABLE) {
        EXPECT_TRUE(S_ISLNK(st.st_mode));
      }
      EXPECT_EQ(read_bytes(kind == READ_ONLY ? at : victim), theirs);
      EXPECT_FALSE(file_exists(home + "/xdump.txt"));
      EXPECT_EQ(g_view_writeback, 0);
    }
}

// Every file of the picture that exists is asked about before anything is
// written: a refusal leaves the user's files as they were. A file under a
// BMP's name is none of the picture's: nothing asks about it or touches it.
TEST_F(ImageExport, EachExistingFileOfThePictureIsAskedAbout) {
  g_layout_opts.fetch_or(LAYOUT_THUMBNAILS);
  auto px = make_image(9, 9);
  const std::vector<u8> theirs = {1, 2, 3};
  struct Case {
    std::vector<const char*> existing;
    int refuse_at;  // the question answered Cancel, -1 none
  };
  const Case cases[] = {
      {{"q.png"}, 0},
      {{"qt.png"}, 0},
      {{"q.png", "q.bmp", "qt.png", "qt.bmp"}, 1},
      {{"q.bmp", "qt.png"}, -1},
      {{"q.bmp", "qt.bmp"}, -1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const std::string d = dir + "/a" + std::to_string(n++);
    ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
    std::snprintf(g_image_dir, IMAGE_DIR_SIZE, "%s", d.c_str());
    std::vector<std::string> want_asked;
    // The questions come in the order PNG, thumbnail PNG.
    for (const char* f : {"q.png", "q.bmp", "qt.png", "qt.bmp"})
      for (const char* e : c.existing)
        if (std::strcmp(f, e) == 0) {
          write_bytes(d + "/" + f, theirs);
          const bool png = std::strstr(f, ".png") != nullptr;
          if (png && (c.refuse_at < 0 || (int)want_asked.size() <= c.refuse_at)) want_asked.push_back(d + "/" + f);
        }
    headless_reset();
    g_kept.clear();
    std::vector<std::string> left(c.existing.begin(), c.existing.end());
    if (c.refuse_at >= 0) {
      // The question refused; those before it are answered OK.
      static int s_asked, s_refuse;
      s_asked = 0;
      s_refuse = c.refuse_at;
      headless_set_call_hook([](const HostCall& call) {
        if (call.name == "confirm_overwrite" && s_asked++ == s_refuse)
          headless_set_reply("confirm_overwrite", 0);
      });
      EXPECT_EQ(export_image("q", px.data(), 9, 9, 9), 0);
      EXPECT_EQ(asked_paths(), want_asked);
      for (const char* e : c.existing) EXPECT_EQ(read_bytes(d + "/" + e), theirs) << e;
    } else {
      EXPECT_EQ(export_image("q", px.data(), 9, 9, 9), 1);
      EXPECT_EQ(asked_paths(), want_asked);
      for (const char* f : {"q.png", "qt.png"})
        if (std::find(left.begin(), left.end(), std::string(f)) == left.end()) left.push_back(f);
      for (const char* e : c.existing)
        if (std::strstr(e, ".bmp")) {
          EXPECT_EQ(read_bytes(d + "/" + e), theirs) << e;
        }
      EXPECT_NE(read_bytes(d + "/qt.png"), theirs);
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(names_in(d), left);
  }
}

// An export stopped after its BMP was written (killed before the PNG takes
// its name) leaves nothing under the picture's names: the next export of
// that name asks nothing, and it clears what the stopped one left.
TEST_F(ImageExport, StoppedExportLeavesNoPictureBehind) {
  g_layout_opts.fetch_or(LAYOUT_THUMBNAILS);
  auto px = make_image(9, 9);
  const std::string d = dir + "/k";
  ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
  std::snprintf(g_image_dir, IMAGE_DIR_SIZE, "%s", d.c_str());
  const pid_t pid = fork();
  if (pid == 0) {
    g_image_unlink = unlink;
    // The process ends where the first PNG would take its name.
    g_io_rename = [](const char* from, const char* to) -> int {
      size_t n = std::strlen(to);
      if (n > 4 && std::strcmp(to + n - 4, ".png") == 0) _exit(0);
      return ::rename(from, to);
    };
    export_image("k", px.data(), 9, 9, 9);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (const std::string& name : names_in(d)) EXPECT_TRUE(own_temp_name(name.c_str())) << name;
  headless_reset();
  EXPECT_EQ(export_image("k", px.data(), 9, 9, 9), 1);
  EXPECT_EQ(headless_call_count("confirm_overwrite"), 0);
  EXPECT_EQ(names_in(d), (std::vector<std::string>{"k.png", "kt.png"}));
}

// The name is one file name in the image folder: a name that would reach
// another folder is refused before anything is asked or written.
TEST_F(ImageExport, NameThatLeavesTheImageFolderIsRefused) {
  auto px = make_image(4, 4);
  ASSERT_EQ(mkdir((dir + "/sub").c_str(), 0700), 0);
  write_bytes(home + "/up.png", {5});
  for (const char* name : {"../up", "sub/x", "/tmp/abs", "..", ".", ""}) {
    SCOPED_TRACE(name);
    headless_reset();
    EXPECT_EQ(export_image(name, px.data(), 4, 4, 4), 0);
    EXPECT_EQ(headless_log_text(),
              std::string("Image name must be a file name without '/', '.' or '..': ") + name + "\n");
    ASSERT_EQ(headless_log().size(), 1u);
    EXPECT_EQ(headless_log()[0].flags, LOG_ERROR);
    EXPECT_EQ(headless_call_count("confirm_overwrite"), 0);
  }
  EXPECT_EQ(read_bytes(home + "/up.png"), std::vector<u8>{5});
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"sub"});
  EXPECT_EQ(names_in(dir + "/sub"), std::vector<std::string>{});
  EXPECT_FALSE(file_exists("/tmp/abs.png"));
  // Dots inside a name are a name's own.
  EXPECT_EQ(export_image("a..b", px.data(), 4, 4, 4), 1);
  EXPECT_TRUE(file_exists(dir + "/a..b.png"));
}

// A name goes into the file names and into one line of the dump file: one
// that would split the line, is no valid UTF-8, is blank or brings its own
// forum tags is refused before anything is asked or written.
TEST_F(ImageExport, NameThatIsNoOneLineOfTextIsRefused) {
  auto px = make_image(4, 4);
  const char* const bad[] = {"two\nlines", "tab\there", "bell\a", "del\x7f", "c1\xc2\x85",
                             "bad\xff",    "cut\xc3",   "cut\xe2\x82", "long\xc0\xaf",
                             "sur\xed\xa0\x80", "[url=x]y", "a]b", "   "};
  for (const char* name : bad) {
    SCOPED_TRACE(name);
    headless_reset();
    EXPECT_EQ(export_image(name, px.data(), 4, 4, 4), 0);
    EXPECT_EQ(headless_log_text(),
              "Image name must be one line of UTF-8 text without control characters or '[', ']'\n");
    ASSERT_EQ(headless_log().size(), 1u);
    EXPECT_EQ(headless_log()[0].flags, LOG_ERROR);
    EXPECT_EQ(headless_call_count("confirm_overwrite"), 0);
  }
  EXPECT_EQ(names_in(dir), std::vector<std::string>{});
  EXPECT_FALSE(file_exists(home + "/xdump.txt"));
  // Text of any script is a name.
  ASSERT_EQ(export_image("\xc3\xa9t\xc3\xa9 \xe2\x82\xac", px.data(), 4, 4, 4), 1);
  EXPECT_EQ(dump(), "[img]http://ROOT/\xc3\xa9t\xc3\xa9 \xe2\x82\xac.png[/img]\n");
}

// Every thumbnail pixel but those of the first and last rows is sharpened,
// the first and last columns too. A 9 x 9 picture of uniform 3 x 3 blocks
// gives a 3 x 3 thumbnail (rows of 12 bytes, 3 of them padding): its middle
// row is 160, 100, 40 among blocks of 100. At the edges the side neighbours
// are the zero padding bytes, so the bright first pixel gains (factor
// 1.5859375: 160 -> 253) and the dark last one drops to the least factor
// (0.3: 40 -> 12); the middle pixel's neighbourhood averages out (factor 1).
TEST_F(ImageExport, ThumbnailSharpensTheFirstAndLastColumns) {
  g_layout_opts.fetch_or(LAYOUT_THUMBNAILS);
  std::vector<u8> px(9 * 9 * 3, 100);
  for (int y = 3; y < 6; y++)
    for (int x = 0; x < 3; x++) {
      std::memset(&px[((size_t)y * 9 + x) * 3], 160, 3);
      std::memset(&px[((size_t)y * 9 + x + 6) * 3], 40, 3);
    }
  ASSERT_EQ(export_image("edge", px.data(), 9, 9, 9), 1);
  auto t = g_kept_bytes.back();
  ASSERT_EQ(t.size(), 54u + 3 * 12);
  const std::vector<u8> plain = {100, 100, 100, 100, 100, 100, 100, 100, 100, 0, 0, 0};
  const std::vector<u8> middle = {253, 253, 253, 100, 100, 100, 12, 12, 12, 0, 0, 0};
  EXPECT_EQ(std::vector<u8>(t.begin() + 54, t.begin() + 66), plain);
  EXPECT_EQ(std::vector<u8>(t.begin() + 66, t.begin() + 78), middle);
  EXPECT_EQ(std::vector<u8>(t.begin() + 78, t.end()), plain);
}

}  // namespace
