// The asset root is found at run time from where the program is; reads go through the reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/engine.h"

namespace {

namespace fs = std::filesystem;

struct Tree {
  Tree() {
    root = fs::temp_directory_path() / ("busgame-roots-" + std::to_string(std::random_device{}()));
    fs::create_directories(root);
  }
  ~Tree() { fs::remove_all(root); }
  // A folder that holds assets (settings.json is what marks one).
  void assets_at(const std::string& rel) {
    fs::create_directories(root / rel);
    std::ofstream(root / rel / "settings.json") << "{}";
  }
  fs::path root;
};

TEST(AssetRoot, FoundFromTheProgramsFolder) {
  struct Case {
    const char* name;
    std::vector<std::string> assets;  // folders with settings.json
    std::vector<std::string> plain;   // folders called assets without it
    std::string program;              // the program's folder
    const char* override;
    std::string expect;  // "" = none found
  } cases[] = {
      {"installed copy",
       {"usr/share/busgame/assets"},
       {},
       "usr/bin",
       nullptr,
       "usr/share/busgame/assets"},
      {"build tree", {"build/assets"}, {}, "build", nullptr, "build/assets"},
      {"test binary two folders down",
       {"build/assets"},
       {},
       "build/tests/engine",
       nullptr,
       "build/assets"},
      {"installed wins over a folder above",
       {"p/share/busgame/assets", "assets"},
       {},
       "p/bin",
       nullptr,
       "p/share/busgame/assets"},
      {"a folder without settings is passed over",
       {"b/assets"},
       {"b/x/assets"},
       "b/x",
       nullptr,
       "b/assets"},
      {"nothing", {}, {"bin/assets"}, "bin", nullptr, ""},
      {"too far above", {"assets"}, {}, "a/b/c/d/e", nullptr, ""},
  };
  for (const Case& c : cases) {
    Tree t;
    for (auto& a : c.assets) t.assets_at(a);
    for (auto& p : c.plain) fs::create_directories(t.root / p);
    fs::create_directories(t.root / c.program);
    const std::string got = eng::find_assets_dir((t.root / c.program).string(), c.override);
    if (c.expect.empty()) {
      EXPECT_EQ(got, "") << c.name;
    } else {
      EXPECT_TRUE(fs::equivalent(got, t.root / c.expect)) << c.name << ": " << got;
    }
  }
  // An override is taken as given, found or not.
  EXPECT_EQ(eng::find_assets_dir("/nowhere", "/my/assets"), "/my/assets");
  EXPECT_EQ(eng::find_assets_dir("", nullptr), "");
}

TEST(AssetRoot, ReadsRelativeToTheRootThroughTheReader) {
  eng::Assets a;
  // An empty root (Android) keeps paths relative: no "/levels/..." from the file system's root.
  EXPECT_EQ(a.path("levels/pickup_1.json"), "levels/pickup_1.json");
  a.set_dir("/data/game");
  EXPECT_EQ(a.path("settings.json"), "/data/game/settings.json");

  std::vector<std::string> asked;
  a.set_reader([&](const std::string& p, std::size_t) -> std::optional<std::string> {
    asked.push_back(p);
    if (p == "/data/game/fonts/x.ttf") return std::string("font\0bytes", 10);
    return std::nullopt;
  });
  EXPECT_EQ(a.read("fonts/x.ttf"), std::string("font\0bytes", 10));
  EXPECT_EQ(a.read("missing.json"), std::nullopt);
  EXPECT_EQ(asked, (std::vector<std::string>{"/data/game/fonts/x.ttf", "/data/game/missing.json"}));
}

}  // namespace
