// A won level is whole whatever moment kills the game: the next level never opens without the
// won panel's 500 coins, and the coins are never paid twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "driving/gameplay.h"
#include "menu/mainmanu.h"
#include "state/keys.h"
#include "state/modes.h"
#include "support/scene_fixture.h"

namespace {

using Commit = std::vector<eng::Store::Write>;

// Keeps every commit the game makes, in order: a kill after commit k leaves the first k.
class CommitLog : public eng::Store {
 public:
  explicit CommitLog(std::unique_ptr<eng::Store> inner) : inner_(std::move(inner)) {}
  int get_int(const std::string& key) override { return inner_->get_int(key); }
  void set_int(const std::string& key, int value) override { set_ints({{key, value}}); }
  void set_ints(const std::vector<Write>& writes) override {
    inner_->set_ints(writes);
    commits.push_back(writes);
  }
  std::vector<Commit> commits;

 private:
  std::unique_ptr<eng::Store> inner_;
};

// A new folder under the system's temp folder, removed when the test ends.
class Folders {
 public:
  ~Folders() {
    std::error_code ec;
    for (const auto& d : made_) std::filesystem::remove_all(d, ec);
  }
  std::string fresh() {
    std::random_device rd;
    made_.push_back(std::filesystem::temp_directory_path() /
                    ("busgame-win-" + std::to_string(rd())));
    return made_.back().string();
  }

 private:
  std::vector<std::filesystem::path> made_;
};

// The commits of a pick-up or parking win on a store holding `before`.
std::vector<Commit> win_commits(int mode, const Commit& before) {
  bt::Harness h;
  h.boot();
  mainmanu::formode = mode;
  mainmanu::pk_levelno = mode == modes::pickup ? 3 : 0;
  mainmanu::pr_levelno = mode == modes::parking ? 3 : 0;
  h.load("gameplay");
  h.frames(1);
  auto log = std::make_unique<CommitLog>(eng::make_memory_store());
  CommitLog* commits = log.get();
  log->set_ints(before);
  commits->commits.clear();
  h.e().set_store(std::move(log));
  eng::GameObject& zone = h.e().create("probe");
  zone.tag = mode == modes::pickup ? "arrive" : "parkingpark";
  h.e().send_trigger_enter(*h.comp<gameplay>()->myplayer, zone);
  h.advance(6.5);
  const char* panel = mode == modes::pickup ? "pk_cmpltpanel" : "pr_cmpltpanel";
  EXPECT_TRUE(h.e().find(panel) && h.e().find(panel)->active_self());
  return commits->commits;
}

TEST(WonLevel, AKillAfterAnyCommitStillPaysTheRewardOnceAtTheNextStart) {
  for (int mode : {modes::pickup, modes::parking}) {
    const char* unlock = mode == modes::pickup ? keys::levels : keys::levelss;
    const Commit before{{keys::coins, 1000}, {keys::first_run, 1}, {unlock, 3}};
    const std::vector<Commit> commits = win_commits(mode, before);
    Folders folders;
    ASSERT_FALSE(commits.empty());
    for (std::size_t kept = 0; kept <= commits.size(); ++kept) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", killed after commit " << kept);
      const std::string dir = folders.fresh();
      {
        auto s = eng::open_sqlite_store(dir, nullptr);
        s->set_ints(before);
        for (std::size_t i = 0; i < kept; ++i) s->set_ints(commits[i]);
      }
      bt::Options o;
      o.data_dir = dir;
      o.physics = false;
      for (int start = 0; start < 2; ++start) {  // the second start pays nothing more
        auto h = std::make_unique<bt::Harness>(o);
        h->boot();
        const bool opened = h->key(unlock) == 4;
        EXPECT_EQ(h->key(keys::coins), opened ? 1500 : 1000) << "start " << start;
        EXPECT_EQ(h->key(keys::reward_owed), 0) << "start " << start;
      }
    }
  }
}

}  // namespace
