// Standard error's bytes as a phone's log gets them: whole lines, however the writes were cut,
// and the last of the game's own lines kept for the message box of a failed start.
#include "sdl/system_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SystemLog, BytesBecomeLinesAndTheLastFailureIsKept) {
  std::vector<std::string> lines;
  sdlfe::ErrorLines split([&](const std::string& l) { lines.push_back(l); });
  const std::string text =
      "[0.000] loading\nbusgame: no assets found beside /data\nbusgame: settings.json: bad\n"
      "[0.100] still going\nhalf a li";
  for (std::size_t i = 0; i < text.size(); i += 7)
    split.feed(text.data() + i, std::min<std::size_t>(7, text.size() - i));
  EXPECT_EQ(lines,
            (std::vector<std::string>{"[0.000] loading", "busgame: no assets found beside /data",
                                      "busgame: settings.json: bad", "[0.100] still going"}));
  EXPECT_EQ(split.last_failure(), "busgame: settings.json: bad");
  split.feed("ne\n", 3);
  EXPECT_EQ(lines.back(), "half a line");
}

}  // namespace
