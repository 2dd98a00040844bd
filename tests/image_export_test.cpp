// Image export: the BMP layout, the thumbnail, the PNG conversion, the dump
// line and the failure paths.
#include "engine/render/image_export.h"

#include <png.h>

#include "tests/file_fixture.h"

namespace {

std::vector<std::string> g_kept;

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
    g_image_unlink = [](const char* p) {
      g_kept.push_back(p);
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
  auto b = read_bytes(dir + "/pic.bmp");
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
  EXPECT_EQ(g_kept, (std::vector<std::string>{dir + "/pic.bmp"}));
  EXPECT_EQ(g_board_colour, board);
  EXPECT_EQ(g_view_writeback, 0);
}

TEST_F(ImageExport, ThreeByThreeThumbIsTheMeanUnsharpened) {
  g_layout_opts.fetch_or(LAYOUT_THUMBNAILS);
  auto px = make_image(3, 3);
  ASSERT_EQ(export_image("t3", px.data(), 3, 3, 3), 1);
  auto t = read_bytes(dir + "/t3t.bmp");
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
  auto t = read_bytes(dir + "/eqt.bmp");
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
  auto b = read_bytes(dir + "/ok.bmp");
  ASSERT_GT(b.size(), 60u);
  write_bytes(dir + "/short.bmp", std::vector<u8>(b.begin(), b.end() - 5));  // short pixel data
  EXPECT_EQ(bmp_to_png((dir + "/short.bmp").c_str(), (dir + "/short.png").c_str()), 0);
  EXPECT_FALSE(file_exists(dir + "/short.png"));
  EXPECT_EQ(bmp_to_png((dir + "/ok.bmp").c_str(), (home + "/nodir/ok.png").c_str()), 0);
}

TEST_F(ImageExport, PictureWithoutItsPngIsAFailureThatSaysSo) {
  auto px = make_image(4, 4);
  g_movie_mode = 2;  // no overwrite question: the conversion itself fails
  ASSERT_EQ(mkdir((dir + "/m.png").c_str(), 0700), 0);
  EXPECT_EQ(export_image("m", px.data(), 4, 4, 4), 0);
  EXPECT_NE(headless_log_text().find("Can't write image " + dir + "/m.png\n"), std::string::npos);
  EXPECT_EQ(headless_log()[0].flags, LOG_ERROR);
  EXPECT_FALSE(file_exists(home + "/xdump.txt"));  // no link to a picture that is not there
  EXPECT_EQ(g_view_writeback, 0);
  // A BMP that cannot be made names itself.
  headless_reset();
  ASSERT_EQ(mkdir((dir + "/n.bmp").c_str(), 0700), 0);
  EXPECT_EQ(export_image("n", px.data(), 4, 4, 4), 0);
  EXPECT_EQ(headless_log_text(), "Can't open output, check image directory setting\n");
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

}  // namespace
