/*
 * Runs the game with real command lines and judges it from outside, by exit code, printed text and
 * the files it leaves. A refused command line exits with 2, a store or data folder that cannot be
 * used with 1, and a normal run with 0. Tests that touch the store work in a temporary folder, and
 * some run the game twice there because the second run depends on what the first one left. The
 * runs last from a fraction of a second to 4 seconds, set by --seconds.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/run_support.h"

namespace {

// A badly formed value and a well-formed but unknown one get different messages: "rm -rf@1" is no
// operation name at all, while "nosuchop@3" is one the game does not have. The safe-area rows fail
// on the sum of opposite insets: 700 + 600 is more than the 1280 width, and 200 + 160 uses up all
// 360 of the height.
TEST(Cli, BadFlagsAreRefusedWithAClearMessageAndExit2) {
  // A command line and a phrase its error output must contain. Matching a part leaves the rest of
  // the message free to change.
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--fly"}, "unknown option '--fly'"},
      {{"--seconds"}, "--seconds needs a value"},
      {{"--seconds", "soon"}, "--seconds expects a number"},
      {{"--press", "startbus"}, "--press expects OP@T"},
      {{"--press", "rm -rf@1"}, "is not an operation name"},
      {{"--hold", "horndown@5-2"}, "T1 <= T2"},
      {{"--autoplay", "pickup:11"}, "N from 1 to 10"},
      {{"--autoplay", "racing:1"}, "pickup:N or parking:N"},
      {{"--screenshot", "shot.png"}, "FILE@T"},
      {{"--size", "1280"}, "--size expects WxH"},
      {{"--size", "12x5"}, "each from 100 to 8192"},
      {{"--size", "1280x720.5"}, "--size expects WxH"},
      {{"--size", "99999x720"}, "--size expects WxH"},
      {{"--safe-area", "120,0,0"}, "--safe-area expects L,T,R,B"},
      {{"--safe-area", "120,0,0,0,5"}, "--safe-area expects L,T,R,B"},
      {{"--safe-area", "-1,0,0,0"}, "--safe-area expects L,T,R,B"},
      {{"--safe-area", "12.5,0,0,0"}, "--safe-area expects L,T,R,B"},
      {{"--safe-area", "700,0,600,0"}, "leaves no room on a 1280x720 screen"},
      {{"--size", "640x360", "--safe-area", "0,200,0,160"}, "leaves no room on a 640x360"},
      {{"--headless", "--press", "nosuchop@3"}, "unknown operation 'nosuchop'"},
      {{"--headless", "--hold", "nosuch@3-4"}, "'nosuch'"},
      {{"--remote"}, "--remote needs --headless"},
      {{"--headless", "--remote", "--autoplay", "pickup:1"}, "use one"},
      {{"--slow"}, "--slow needs a value"},
      {{"--slow", "0"}, "--slow expects a whole number from 1 to 10"},
      {{"--slow", "11"}, "--slow expects a whole number from 1 to 10"},
      {{"--slow", "2.5"}, "--slow expects a whole number from 1 to 10"},
      {{"--slow", "-3"}, "--slow expects a whole number from 1 to 10"},
      {{"--slow", "four"}, "--slow expects a whole number from 1 to 10"},
      {{"--headless", "--slow", "4"}, "--slow slows a window's clock"},
      // Numbers as people write them: no exponent, sign or leading zero.
      {{"--autoplay", "pickup:1e1"}, "N from 1 to 10"},
      {{"--autoplay", "pickup:01"}, "N from 1 to 10"},
      {{"--size", "1e3x1e3"}, "--size expects WxH"},
      {{"--size", "+100x+100"}, "--size expects WxH"},
      {{"--slow", "1e1"}, "--slow expects a whole number from 1 to 10"},
      // A forgotten value: the next flag is not taken for it (a folder named "--seconds").
      {{"--data-dir", "--seconds", "6"}, "--data-dir needs a value, got the option '--seconds'"},
      {{"--screenshot", "--headless"}, "--screenshot needs a value"},
  };
  for (auto& c : cases) {
    auto r = e2e::run_busgame(c.args);
    EXPECT_EQ(r.exit_code, 2) << c.args[0];
    // The whole error output is printed on failure, since the first argument alone does not tell
    // rows such as the --size ones apart.
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// The system GL driver is not instrumented: under the sanitizers its one-time allocations read as
// leaks and its rasterizer threads draw nothing offscreen (see
// tests/render/sanitizer_defaults.cpp).
struct GlChildEnv {
  GlChildEnv() {
    // The variables go into this process's environment, from which the game inherits them, so the
    // object has to exist before the run starts. The last argument replaces a value that is
    // already set.
    setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
    setenv("LP_NUM_THREADS", "0", 1);
  }
  ~GlChildEnv() {
    // Removed again at the end of the scope, so runs in later tests do not inherit them.
    unsetenv("LSAN_OPTIONS");
    unsetenv("LP_NUM_THREADS");
  }
};

TEST(Cli, SizeSetsTheHeadlessScreenshot) {
  GlChildEnv gl;
  e2e::TempDir d;
  const std::string shot = d.path + "/small.png";
  // The picture is taken at 0.2 s and the run ends at 0.3 s, so the shot falls within the run.
  auto r = e2e::run_busgame({"--headless", "--data-dir", d.path, "--size", "640x360",
                             "--screenshot", shot + "@0.2", "--seconds", "0.3"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Width and height are the first fields of the PNG header (big-endian, after the signature).
  std::ifstream f(shot, std::ios::binary);
  // 24 bytes reach just to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
  // type, then 4 each of width and height. They must be unsigned: the low byte of 640 is 128,
  // which a signed char would turn negative and spoil the sum.
  unsigned char head[24] = {};
  f.read(reinterpret_cast<char*>(head), sizeof head);
  // The stream fails both when the file is missing and when it holds fewer than 24 bytes.
  ASSERT_TRUE(f) << "no picture";
  // Joins four bytes, highest first. For 640 the last two are 2 and 128: 2 * 256 + 128.
  auto be32 = [&](int at) {
    return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
  };
  EXPECT_EQ(be32(16), 640);
  EXPECT_EQ(be32(20), 360);
}

TEST(Cli, HelpListsTheFlags) {
  // Help is a successful run, so its text is looked for in the standard output, not in the error
  // output that refusals use.
  auto r = e2e::run_busgame({"--help"});
  EXPECT_EQ(r.exit_code, 0);
  for (const char* flag :
       {"--headless", "--data-dir", "--seconds", "--press", "--hold", "--autoplay", "--screenshot",
        "--offline", "--trace", "--size", "--safe-area", "--remote", "--fixed-step", "--slow"})
    EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

TEST(Cli, CorruptStoreIsReportedOnceMovedAsideAndThePlayGoesOn) {
  e2e::TempDir d;
  {
    // The inner scope closes the file, so the bytes are written out before the game opens it.
    std::ofstream f(d.path + "/prefs.db", std::ios::binary);
    // One repeated byte cannot form the header a SQLite file begins with, so the store is
    // unreadable from its first bytes.
    f << std::string(3000, '\x5a');
  }
  auto r = e2e::run_busgame({"--headless", "--data-dir", d.path, "--seconds", "4", "--trace"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("moved it aside"), std::string::npos) << r.err;
  // Reaching the menu shows that the run carried on with a new store after reporting the bad one.
  EXPECT_GE(e2e::line_time(r.err, "trace: load mainmanu"), 0) << r.err;
  // The fresh store got the first-run coins; the next run reads them back.
  auto again = e2e::run_busgame({"--headless", "--data-dir", d.path, "--seconds", "0.1"});
  // A silent second run means the file now in place is readable and the report is not repeated.
  EXPECT_EQ(again.err.find("moved it aside"), std::string::npos) << again.err;
}

// One copy of the game per store: while another holds it, a second start says so in one line
// and exits 1, leaving the store alone.
TEST(Cli, AStoreHeldByAnotherCopyIsRefusedInOneLine) {
  e2e::TempDir d;
  // This run creates the lock file; the open below does not pass O_CREAT and would fail without
  // it.
  auto first = e2e::run_busgame({"--headless", "--data-dir", d.path, "--seconds", "0.1"});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  const int fd = open((d.path + "/prefs.db.lock").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // LOCK_NB makes this fail at once instead of hanging if the lock is still taken. The lock lasts
  // as long as fd is open, so fd is closed only after the second start has been refused.
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  auto r = e2e::run_busgame({"--headless", "--data-dir", d.path, "--seconds", "0.1"});
  close(fd);
  EXPECT_EQ(r.exit_code, 1);
  // The full text is compared, so an extra line of output fails the test as well.
  EXPECT_EQ(r.err, "busgame: store: cannot open " + d.path +
                       "/prefs.db (locked by another copy of the game); saved progress left "
                       "untouched\n");
}

// An empty XDG_DATA_HOME means unset: the store goes to ~/.local/share/busgame, not /busgame.
TEST(Cli, AnEmptyXdgDataHomeMeansTheHomeFolder) {
  e2e::TempDir home;
  e2e::RunOptions o;
  // HOME points into the temporary folder, which keeps the run away from the user's real progress.
  // No --data-dir is given, because the default location is what is being tested.
  o.env = {"XDG_DATA_HOME=", "HOME=" + home.path};
  auto r = e2e::run_busgame({"--headless", "--seconds", "0.1"}, o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(home.path + "/.local/share/busgame/prefs.db"))
      << r.err;
}

TEST(Cli, UnwritableDataFolderIsAClearErrorNotACrash) {
  e2e::TempDir d;
  // A regular file cannot have a folder inside it, so creating "file/sub" fails whatever rights
  // the user has; a write-protected folder would not stop root. The unnamed stream closes at the
  // end of the statement, before the run.
  std::ofstream(d.path + "/file") << "x";
  auto r = e2e::run_busgame({"--headless", "--data-dir", d.path + "/file/sub", "--seconds", "0.1"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("cannot create the data folder"), std::string::npos) << r.err;
}

}  // namespace
