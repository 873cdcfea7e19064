/*
 * Generated RGBA buffers go through the PNG encoder and back through the test decoder, and must
 * return byte for byte. One flat picture checks the compressed size. The remaining tests call the
 * file writer in scratch directories named after the process id, first with a good and a missing
 * folder, then with awkward things planted at the target or at its ".part" neighbour. Each of
 * those cases plants first, records the directory, writes, and compares the directory with the
 * record.
 */
#include "render/png.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "support/png_read.h"

namespace {

// Fully determined by its arguments, so a failing size can be reproduced.
std::vector<std::uint8_t> pattern(int w, int h, unsigned seed) {
  std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
  unsigned s = seed;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      // The unsigned state wraps by definition. It advances on every pixel, though only rows 0, 3,
      // 6 and so on use it.
      s = s * 1103515245u + 12345u;
      // A gradient with noise in one band: every filter gets used somewhere.
      p[0] = static_cast<std::uint8_t>(x * 7);
      p[1] = static_cast<std::uint8_t>(y * 13);
      p[2] = y % 3 == 0 ? static_cast<std::uint8_t>(s >> 16) : 128;
      // The cast wraps past x = 255: in the 1280 wide case x = 256 gives -1, stored as 255.
      p[3] = static_cast<std::uint8_t>(255 - x);
    }
  return px;
}

struct Size {
  int w, h;
};

// GoogleTest finds this by argument-dependent lookup and prints "64x17" in failures.
void PrintTo(const Size& s, std::ostream* os) {
  *os << s.w << "x" << s.h;
}

class PngRoundTrip : public ::testing::TestWithParam<Size> {};

TEST_P(PngRoundTrip, DecodesToTheSamePixels) {
  const Size s = GetParam();
  const auto px = pattern(s.w, s.h, 7);
  std::string err;
  const rt::Image img = rt::decode_png(render::encode_png(s.w, s.h, px.data()), &err);
  ASSERT_TRUE(img.ok()) << err;
  EXPECT_EQ(img.width, s.w);
  EXPECT_EQ(img.height, s.h);
  // Compares the whole vector, so alpha and the buffer length count too.
  EXPECT_EQ(img.rgba, px);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(Size{1, 1}, Size{3, 2}, Size{64, 17}, Size{1280, 4}),
                         [](const auto& i) {
                           // Test names may hold only letters, digits and underscores, hence
                           // "64x17".
                           return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

TEST(RenderPng, FlatPicturesCompressWell) {
  // 3,686,400 equal bytes must shrink below 20,000, a ratio of over 184 to 1.
  std::vector<std::uint8_t> px(1280 * 720 * 4, 200);
  EXPECT_LT(render::encode_png(1280, 720, px.data()).size(), 20000u);
}

TEST(RenderPng, WritesTheFileAndLeavesNothingBehindOnFailure) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("render_png_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto px = pattern(8, 8, 1);
  std::string err;
  const std::string good = (dir / "shot.png").string();
  ASSERT_TRUE(render::write_png(good, 8, 8, px.data(), &err)) << err;
  EXPECT_TRUE(rt::read_png(good, &err).ok()) << err;
  EXPECT_FALSE(std::filesystem::exists(good + ".part"));

  // The folder "missing" is not created, so no file can be opened there.
  const std::string bad = (dir / "missing" / "shot.png").string();
  EXPECT_FALSE(render::write_png(bad, 8, 8, px.data(), &err));
  EXPECT_NE(err.find(bad), std::string::npos) << "the message names the file: " << err;
  EXPECT_FALSE(std::filesystem::exists(bad + ".part"));
  std::filesystem::remove_all(dir);
}

// What may already sit at the target or at its part file. The writer never writes through a link
// and never replaces anything but a regular file.
struct Hostile {
  const char* name;
  std::function<void(const std::filesystem::path& target, const std::filesystem::path& victim)>
      plant;
  bool written;  // the picture ends up at the target
};

class PngHostileTarget : public ::testing::TestWithParam<Hostile> {};

TEST_P(PngHostileTarget, NeverWritesThroughALinkNorReplacesWhatIsNotAFile) {
  namespace fs = std::filesystem;
  // The cases share a process id when run together; the case name keeps their directories apart.
  const fs::path dir = fs::temp_directory_path() /
                       ("render_png_hostile_" + std::to_string(::getpid()) + GetParam().name);
  // Leftovers under the same name would make mkfifo or create_symlink fail.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path target = dir / "shot.png", victim = dir / "victim.txt";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // write.
  std::ofstream(victim) << "keep me";
  GetParam().plant(target, victim);
  // symlink_status does not follow links, so a planted link reports as a link and not as the
  // victim's file type.
  const auto before = fs::symlink_status(target).type();
  auto names = [&] {
    std::set<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir)) out.insert(entry.path().filename());
    return out;
  };
  // Taken after planting, so a planted ".part" entry is expected to survive even a successful
  // write.
  auto expected_names = names();

  const auto px = pattern(8, 8, 3);
  std::string err;
  const bool ok = render::write_png(target.string(), 8, 8, px.data(), &err);
  EXPECT_EQ(ok, GetParam().written) << err;
  if (ok) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    EXPECT_TRUE(rt::read_png(target.string(), &err).ok()) << err;
  } else {
    EXPECT_NE(err.find(target.string()), std::string::npos) << err;
    EXPECT_EQ(fs::symlink_status(target).type(), before) << "the thing at the target is kept";
  }
  std::ifstream in(victim);
  std::string kept((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(kept, "keep me");
  // Does nothing when a regular file already stood at the target, since the names form a set.
  if (ok) expected_names.insert("shot.png");
  EXPECT_EQ(names(), expected_names) << "a part file is left behind or something planted is gone";
  fs::remove_all(dir);
}

// Whatever sits at the part name, the write succeeds; at the target only a regular file gives way.
const Hostile kHostile[] = {
    Hostile{"RegularFileIsReplaced", [](const auto& t, const auto&) { std::ofstream(t) << "old"; },
            true},
    Hostile{"LinkAtThePartFile",
            [](const auto& t, const auto& v) {
              std::filesystem::create_symlink(v, t.string() + ".part");
            },
            true},
    Hostile{"StalePartFile",
            [](const auto& t, const auto&) { std::ofstream(t.string() + ".part") << "x"; }, true},
    Hostile{"FifoAtTheTarget",
            [](const auto& t, const auto&) { ASSERT_EQ(::mkfifo(t.c_str(), 0644), 0); }, false},
    Hostile{"LinkAtTheTarget",
            [](const auto& t, const auto& v) { std::filesystem::create_symlink(v, t); }, false},
    Hostile{"DirectoryAtTheTarget",
            [](const auto& t, const auto&) { std::filesystem::create_directory(t); }, false}};

INSTANTIATE_TEST_SUITE_P(Targets, PngHostileTarget, ::testing::ValuesIn(kHostile),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
