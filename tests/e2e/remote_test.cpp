// The remote-driver interface end to end: busgame --headless --remote driven through a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_support.h"

// POSIX leaves this declaration to the program; it hands the test's own environment to the child.
extern char** environ;

namespace {

using nlohmann::json;

// busgame --headless --remote as a child: its standard input and output are ours to drive; its
// standard error goes to a file read at the end.
class Driven {
 public:
  // Builds two pipes, in for the child's input and out for its output. The child gets in[0] and
  // out[1]; the test keeps in[1] and out[0] and wraps them as stdio streams.
  explicit Driven(const std::string& data_dir) : err_path_(data_dir + "/stderr.txt") {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    // With a file, standard error needs no reader while the game runs; a pipe that nobody drains
    // could fill up and block the child.
    posix_spawn_file_actions_addopen(&fa, 2, err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // If the child kept the write end of its own input, it would never see the end of that input
    // when finish() closes the test's side.
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> args{BUSGAME_BINARY, "--headless", "--remote", "--data-dir",
                                  data_dir,       "--seconds",  "120"};
    // The pointers lead into the strings of args, so args must stay unchanged until the spawn. The
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, BUSGAME_BINARY, &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The test must drop its copies of the child's ends, or reading the output would never reach
    // its end after the game exits.
    close(in[0]);
    close(out[1]);
    if (rc != 0) pid_ = -1;
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  // A failed ASSERT leaves a test before finish(), so a game still running is killed and reaped
  // here. After finish() the process id is no longer ours and may belong to another process, hence
  // the waited_ check.
  ~Driven() {
    if (to_) fclose(to_);
    if (from_) fclose(from_);
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The next line the game wrote; empty at its end. Every line must be a JSON object.
  json read() {
    // Parsing runs with exceptions off: bad text gives a discarded value, which is no object, so
    // it fails the expectation and comes back as null. Callers therefore see null both at the end
    // of output and after a bad line.
    std::string line;
    for (int c; (c = std::fgetc(from_)) != EOF && c != '\n';) line.push_back(static_cast<char>(c));
    if (line.empty()) return json();
    json j = json::parse(line, nullptr, false);
    EXPECT_TRUE(j.is_object()) << "not a JSON object on stdout: " << line;
    return j.is_object() ? j : json();
  }
  // The next frame line (route lines are kept in `routes`).
  json frame() {
    // Route lines are stored and skipped, so callers can count on one frame per call, or null when
    // read() gives null.
    for (json j = read(); !j.is_null(); j = read()) {
      if (j["type"] == "route") {
        routes.push_back(j);
        continue;
      }
      EXPECT_EQ(j["type"], "frame");
      ++frames;
      return j;
    }
    return json();
  }
  void send(const std::string& line) {
    // The newline completes the line and the flush pushes it into the pipe; left in the buffer, it
    // would not reach the game while the test waits for the next frame.
    std::fputs((line + "\n").c_str(), to_);
    std::fflush(to_);
  }
  // Ends the driver's input; returns the game's exit code.
  int finish() {
    // Closing the stream is what tells the game that its input has ended. The pointer is cleared
    // so that the destructor does not close it again.
    fclose(to_);
    to_ = nullptr;
    // The remaining output is read before waiting, since a game blocked on a full pipe could not
    // exit.
    while (!read().is_null()) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    waited_ = true;
    // A death by signal is mapped above 128 as shells do: signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string err() const {
    std::ifstream f(err_path_);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  std::vector<json> routes;
  int frames = 0;

 private:
  std::string err_path_;
  pid_t pid_ = -1;
  bool waited_ = false;
  std::FILE* to_ = nullptr;
  std::FILE* from_ = nullptr;
};

// A null list has no elements to loop over, so the answer is then false.
bool has(const json& list, const std::string& op) {
  for (const json& v : list)
    if (v == op) return true;
  return false;
}

// Plays as a driver would: read a frame, choose an action from the buttons it shows, send one
// reply. The menu names are pressed in order, each only once its button is listed; then come the
// seat, the engine and the Up key until the bus passes 15 km/h.
TEST(Remote, PressesThroughTheMenuStartsTheLevelAndUpSpeedsTheBusUp) {
  e2e::TempDir d;
  Driven game(d.path);
  const std::vector<std::string> menu = {"maintobus", "bustomod", "modetopick", "pk_level1"};
  std::size_t step = 0;
  // Starting at -1 lets a press at time 0 through, because 0 - (-1) is already more than the 0.3 s
  // gap.
  double last_press = -1, top_speed = 0;
  int gameplay_frames = 0;
  for (json f = game.frame(); !f.is_null(); f = game.frame()) {
    const double t = f["t"];
    // The limit lies below the 120 s given to the game, so a stuck bus fails here with the last
    // frame in the message.
    ASSERT_LT(t, 100) << "the bus never sped up; last frame " << f.dump();
    json act = json::object();
    if (step < menu.size()) {
      if (has(f["buttons"], menu[step]) && t - last_press > 0.3) {
        act["press"] = {menu[step++]};
        last_press = t;
      }
    } else if (f["scene"] == "gameplay") {
      ++gameplay_frames;
      EXPECT_EQ(f["mode"], "pickup");
      EXPECT_EQ(f["level"], 1);
      ASSERT_TRUE(f["bus"].is_object()) << f.dump();
      const bool engine_on = f["engine_on"];
      if (has(f["buttons"], "seat") && t - last_press > 0.3) {
        act["press"] = {"seat"};
        last_press = t;
      } else if (!engine_on && has(f["buttons"], "startbus") && t - last_press > 2.5) {
        act["press"] = {"startbus"};
        last_press = t;
      } else if (engine_on) {
        act["down"] = {"Up"};
      }
      top_speed = std::max(top_speed, f["bus"]["speed_kmh"].get<double>());
      if (top_speed > 15) break;
    }
    // Frames without an action are answered too, with an empty object.
    game.send(act.dump());
  }
  EXPECT_GT(top_speed, 15) << game.err().substr(0, 3000);
  // The route came once, before the level's first frame, with the lane and its stops.
  ASSERT_EQ(game.routes.size(), 1u);
  const json& route = game.routes.front();
  EXPECT_EQ(route["mode"], "pickup");
  EXPECT_GT(route["centreline"].size(), 20u);
  EXPECT_FALSE(route["stops"].empty());
  EXPECT_TRUE(route["bay"].is_null());
  EXPECT_EQ(game.finish(), 0) << "the end of the driver's input ends the run cleanly";
}

TEST(Remote, BadLinesAreRefusedOnStandardErrorAndChangeNothing) {
  e2e::TempDir d;
  Driven game(d.path);
  json f = game.frame();
  while (!f.is_null() && !has(f["buttons"], "maintobus")) {
    game.send("{}");
    f = game.frame();
  }
  ASSERT_FALSE(f.is_null());
  const std::string bad[] = {
      R"({"press":["maintobus","nosuchop"]})",  // one bad name spoils the line: no press at all
      R"(not json)",
      R"({"down":["Jump"]})",
      R"({"press":"maintobus"})",
      R"({"fly":[]})",
      R"([1,2])",
  };
  // Each bad line answers the frame already in hand. Twenty frames follow, each answered with an
  // empty line, and the last read leaves one unanswered frame for the next bad line.
  for (const std::string& line : bad) {
    game.send(line);
    for (int i = 0; i < 20; ++i) {
      f = game.frame();
      ASSERT_FALSE(f.is_null());
      EXPECT_EQ(f["panel"], "mainmnau_panel") << "after " << line;
      game.send("");
    }
    f = game.frame();
  }
  game.send(R"({"press":["maintobus"]})");
  for (int i = 0; i < 30; ++i) {
    f = game.frame();
    game.send("{}");
  }
  EXPECT_EQ(f["panel"], "bus_selection_panel");
  EXPECT_EQ(game.finish(), 0);
  const std::string err = game.err();
  int refused = 0;
  for (std::size_t at = err.find("refused"); at != std::string::npos;
       at = err.find("refused", at + 1))
    ++refused;
  // Six bad lines give six refusals, so the 120 empty lines sent between them must not be refused.
  EXPECT_EQ(refused, 6) << err;
  for (const char* says : {"unknown operation 'nosuchop'", "not a JSON object",
                           "unknown key 'Jump'", "unknown field 'fly'"})
    EXPECT_NE(err.find(says), std::string::npos) << says << "\n" << err;
}

}  // namespace
