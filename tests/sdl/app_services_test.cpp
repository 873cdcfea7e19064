/*
 * Checks which addresses open_url lets through to the opener, that the opener's result is passed
 * back, and how haptics and the offline flag answer. Each test builds its own SdlAppServices, so
 * no state carries over from one to the next.
 */
#include "sdl/app_services.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderAppServices, OnlyCleanWebAddressesLeaveTheGame) {
  sdlfe::SdlAppServices app;
  std::vector<std::string> opened;
  // Stands in for the system's opener, so that no browser starts and each address that gets
  // through is recorded.
  app.opener = [&](const std::string& u) {
    opened.push_back(u);
    return true;
  };
  struct Case {
    std::string url;
    bool ok;
  };
  const Case cases[] = {
      {"https://example.org/privacy", true},
      {"http://example.org/store?id=1", true},
      {"HTTPS://EXAMPLE.ORG", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=x", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--flag", false},
      {"", false},
      {" https://example.org", false},
  };
  for (const Case& c : cases) EXPECT_EQ(app.open_url(c.url), c.ok) << c.url;
  // Refused addresses must not reach the opener at all, and accepted ones must arrive in order and
  // unaltered: the upper-case scheme is matched without regard to case but is not rewritten.
  EXPECT_EQ(opened,
            (std::vector<std::string>{"https://example.org/privacy",
                                      "http://example.org/store?id=1", "HTTPS://EXAMPLE.ORG"}));
}

TEST(RenderAppServices, OpenerFailureIsReported) {
  sdlfe::SdlAppServices app;
  app.opener = [](const std::string&) { return false; };
  EXPECT_FALSE(app.open_url("https://example.org"));
}

TEST(RenderAppServices, HapticsFallBackWithoutADevice) {
  sdlfe::SdlAppServices app;
  if (app.has_rumble()) GTEST_SKIP() << "this machine has a rumble device";
  EXPECT_FALSE(app.haptic(eng::AppServices::HapticKind::HeavyImpact));
  EXPECT_FALSE(app.haptic(eng::AppServices::HapticKind::Selection));
  app.vibrate(40);  // no device: nothing happens, nothing fails
  app.shutdown();
  EXPECT_FALSE(app.haptic(eng::AppServices::HapticKind::Selection));  // still safe after shutdown
}

TEST(RenderAppServices, ReachabilityFollowsTheOfflineFlag) {
  sdlfe::SdlAppServices app;
  EXPECT_TRUE(app.network_reachable());
  app.offline = true;
  EXPECT_FALSE(app.network_reachable());
}

}  // namespace
