#include "engine/render/fonts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/regular_file.h"
#include "engine/host.h"

const FontEntry font_table[NFONTS] = {
    {"pc6x8.sfo", 8, 8, 8, 256},       {"pc8x16.sfo", 16, 8, 16, 256},
    {"helv15.sfo", 15, 16, 16, 128},   {"xm8x16b.sfo", 16, 8, 16, 256},
    {"helv29b.sfo", 29, 22, 29, 128},  {"helv22b.sfo", 22, 16, 22, 128},
    {"cour20b.sfo", 20, 16, 20, 128},
};

u8 g_font_store[FONT_STORE_SIZE];
u8* g_font_glyphs[NFONTS];

// Reads up to n bytes; returns what the file gave (a short file is not an error).
static long read_up_to(int fd, u8* dst, long n) {
  long got = 0;
  while (got < n) {
    ssize_t r = read(fd, dst + got, (size_t)(n - got));
    if (r <= 0) break;
    got += r;
  }
  return got;
}

int loadfont() {
  // A second load starts from a clean store: no glyph of an earlier load survives.
  std::memset(g_font_store, 0, sizeof g_font_store);
  for (int i = 0; i < NFONTS; i++) g_font_glyphs[i] = nullptr;
  long total = 0;
  for (int i = 0; i < NFONTS; i++) {
    const FontEntry& f = font_table[i];
    long glyph_bytes = (long)f.rows * f.cell_width;
    long blocks = f.glyphs / FONT_GLYPH_BLOCK;
    long bytes = blocks * FONT_GLYPH_BLOCK * glyph_bytes;
    if (bytes == 0) continue;
    if (total + bytes > FONT_STORE_SIZE - 1) {
      log_text("Fonts too big\n", LOG_ERROR);
      break;
    }
    u8* dst = g_font_store + total;
    g_font_glyphs[i] = dst;
    total += bytes;
    char path[FONT_FILE_NAME_SIZE + 16];
    std::snprintf(path, sizeof path, "./gfonts/%.*s", FONT_FILE_NAME_SIZE - 1, f.file);
    int fd = open_regular(path, O_RDONLY);
    if (fd < 0) {
      const int err = errno;
      log_text("loadfont:can't open file\n", LOG_ERROR);
      // A missing font says enough; anything else names the file and why.
      if (err != ENOENT) log_file_reason(path, err);
      continue;
    }
    if (lseek(fd, FONT_FILE_HEADER, SEEK_SET) == FONT_FILE_HEADER) {
      long block_bytes = FONT_GLYPH_BLOCK * glyph_bytes;
      for (long b = 0; b < blocks; b++) {
        if (read_up_to(fd, dst + b * block_bytes, block_bytes) < block_bytes) break;
      }
    }
    close(fd);
  }
  return 0;
}
