// Game-wide state, store keys and the settings file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "ads/GoogleAdMobController.h"
#include "driving/gameplay.h"
#include "menu/mainmanu.h"
#include "state/game_state.h"
#include "state/keys.h"
#include "state/modes.h"
#include "state/settings.h"

namespace {

// Pins down the state that outlives a scene or a run: static members, the names of store keys, and
// the settings loaded from JSON. The reset test first gives each static a value other than its
// default, so a member the reset forgets shows up. The settings tests write a body to a temporary
// file, load it by path, and check either the fields or the text of the exception.
TEST(GameWideState, ResetRestoresProcessStartValues) {
  GoogleAdMobController fake;
  mainmanu::forsound = true;
  mainmanu::formode = modes::parking;
  mainmanu::pk_levelno = 7;
  mainmanu::pr_levelno = 3;
  mainmanu::reward_coins_count = 2;
  gameplay::ad_count = 1;
  // Points at a local object, so the reset must null it or later tests in this process would find
  // a dangling pointer.
  GoogleAdMobController::instance = &fake;
  GoogleAdMobController::need_request = true;
  GoogleAdMobController::r_count = 2;

  reset_game_wide_state();

  EXPECT_FALSE(mainmanu::forsound);
  EXPECT_EQ(mainmanu::formode, modes::none);
  EXPECT_EQ(mainmanu::pk_levelno, 0);
  EXPECT_EQ(mainmanu::pr_levelno, 0);
  EXPECT_EQ(mainmanu::reward_coins_count, 0);
  EXPECT_EQ(gameplay::ad_count, 0);
  EXPECT_EQ(GoogleAdMobController::instance, nullptr);
  EXPECT_FALSE(GoogleAdMobController::need_request);
  EXPECT_EQ(GoogleAdMobController::r_count, 0);
}

// The names are spelled out again on purpose: progress saved under a key is only found again under
// the same spelling, so renaming a constant's text must fail here. Note that first_run is stored
// as "c", and that levels and levelss are two separate keys.
TEST(GameWideState, StoreKeysAreTheExactNames) {
  const std::pair<const char*, const char*> table[] = {
      {keys::coins, "coins"},
      {keys::first_run, "c"},
      {keys::bus2, "bus2"},
      {keys::bus3, "bus3"},
      {keys::bus4, "bus4"},
      {keys::levels, "levels"},
      {keys::levelss, "levelss"},
      {keys::Control, "Control"},
      {keys::Controlcam, "Controlcam"},
      {keys::Controled, "Controled"},
      {keys::Controlhead, "Controlhead"},
      {keys::Controlleft, "Controlleft"},
      {keys::Controlmirror, "Controlmirror"},
      {keys::Controlright, "Controlright"},
  };
  for (auto [key, name] : table) EXPECT_STREQ(key, name);
}

class SettingsFile : public ::testing::Test {
 protected:
  // The temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file before the path is handed out. Opening truncates, so one test can write several bodies in
  // turn.
  std::string write(const std::string& body) {
    std::ofstream(path_) << body;
    return path_;
  }
  // Removing a file that was not written is no error, so tests that never call write() pass
  // through here too.
  void TearDown() override { std::filesystem::remove(path_); }
  // The process id keeps test programs running in parallel from overwriting each other's file.
  std::string path_ = (std::filesystem::temp_directory_path() /
                       ("ads-settings-" + std::to_string(::getpid()) + ".json"))
                          .string();
};

// Every value differs, so two fields swapped by the loader would be noticed. The spacing matters
// as well: the bad cases below are cut from this text by exact match.
const char* kGood = R"({
  "gameid": "dev-1", "leftbannerid": "u/l", "rightbannerid": "u/r",
  "Interstitial_id": "u/i", "rewardadid": "u/rw", "ad_request_keyword": "bus",
  "app_open_unit_id": "u/ao", "rewarded_interstitial_unit_id": "u/ri",
  "store_page_url": "https://a.example/store", "privacy_policy_url": "https://a.example/p"
})";

TEST_F(SettingsFile, TheShippedFileLoads) {
  GameSettings s = load_game_settings(std::string(BUS_SOURCE_DIR) + "/assets/settings.json");
  EXPECT_FALSE(s.gameid.empty());
  EXPECT_FALSE(s.ad_request_keyword.empty());
  // rfind with position 0 can only match at the start, so this tests for the prefix.
  EXPECT_EQ(s.store_page_url.rfind("https://", 0), 0u);
  EXPECT_EQ(s.privacy_policy_url.rfind("https://", 0), 0u);
}

TEST_F(SettingsFile, ReadsEveryField) {
  GameSettings s = load_game_settings(write(kGood));
  EXPECT_EQ(s.gameid, "dev-1");
  EXPECT_EQ(s.leftbannerid, "u/l");
  EXPECT_EQ(s.rightbannerid, "u/r");
  EXPECT_EQ(s.Interstitial_id, "u/i");
  EXPECT_EQ(s.rewardadid, "u/rw");
  EXPECT_EQ(s.ad_request_keyword, "bus");
  EXPECT_EQ(s.app_open_unit_id, "u/ao");
  EXPECT_EQ(s.rewarded_interstitial_unit_id, "u/ri");
  EXPECT_EQ(s.store_page_url, "https://a.example/store");
  EXPECT_EQ(s.privacy_policy_url, "https://a.example/p");
}

// Each bad file is refused with a message naming the file and, where there is one, the field.
TEST_F(SettingsFile, BadFilesAreRefusedByName) {
  struct Case {
    std::string body;
    // Text the error message must contain besides the path.
    std::string names;
  };
  std::string good = kGood;
  // Works on a copy, so each case has a single defect. If the searched text is absent, find gives
  // npos and replace throws, which fails the test instead of quietly trying the good file.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const Case cases[] = {
      {"{ not json", "not valid JSON"},
      {"[1, 2]", "JSON object"},
      {replaced(R"("gameid": "dev-1", )", ""), "\"gameid\""},
      {replaced(R"("rewardadid": "u/rw")", R"("rewardadid": 5)"), "\"rewardadid\""},
      {replaced(R"("ad_request_keyword": "bus")", R"("ad_request_keyword": "")"),
       "\"ad_request_keyword\""},
      {replaced("https://a.example/store", "file:///etc/passwd"), "\"store_page_url\""},
      {replaced("https://a.example/p", "https://a.example/p q"), "\"privacy_policy_url\""},
      {replaced("https://a.example/p", "javascript:alert(1)"), "\"privacy_policy_url\""},
  };
  for (const auto& c : cases) {
    std::string path = write(c.body);
    try {
      load_game_settings(path);
      // Reached only when the load did not throw; being non-fatal, it lets the remaining cases
      // run.
      ADD_FAILURE() << "accepted: " << c.body;
    } catch (const std::runtime_error& e) {
      std::string what = e.what();
      EXPECT_NE(what.find(path), std::string::npos) << what;
      EXPECT_NE(what.find(c.names), std::string::npos) << what;
    }
  }
}

TEST_F(SettingsFile, MissingFileIsNamed) {
  try {
    load_game_settings("/nonexistent/settings.json");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/settings.json"), std::string::npos);
  }
}

}  // namespace
