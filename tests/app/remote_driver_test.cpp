// A remote driver's line that is not a plain action object is refused with a short line and
// changes nothing, however it is made: nested thousands deep, or with a NUL byte in it.
#include "app/remote_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

eng::EngineConfig quiet() {
  eng::EngineConfig c;
  c.echo_log = false;
  return c;
}

TEST(RemoteLine, DeepOrNulLinesAreRefusedShortAndChangeNothing) {
  eng::Engine e(quiet());
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  app::RemoteDriver driver(e, in, out, [](std::string_view op) { return op == "startbus"; });
  const std::string deep = "{\"down\":" + std::string(32760, '[') + std::string(32760, ']') + "}";
  struct Case {
    std::string line;
    const char* says;
  } cases[] = {
      {deep, "nested deeper than"},
      {R"({"down":[[[[[[[[["Up"]]]]]]]]]})", "nested deeper than"},
      {std::string(R"({"down":["Up"]})") + '\0' + "junk", "a NUL byte at column 16"},
      {std::string("{\"down\":[\"U\0p\"]}", 16), "a NUL byte"},
      {R"({"down":[{"key":"Up"}]})", "must be a list of names, got object"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(driver.apply(c.line, &err)) << c.says;
    EXPECT_NE(err.find(c.says), std::string::npos) << err.substr(0, 300);
    EXPECT_LT(err.size(), 200u) << "quotes at most a short piece of the line";
    EXPECT_FALSE(e.input().key(eng::Key::Up)) << c.says;
  }
  // Brackets inside a string are text, not nesting.
  std::string err;
  EXPECT_FALSE(driver.apply(R"({"press":["[[[[[[[[[[[[["]})", &err));
  EXPECT_NE(err.find("unknown operation"), std::string::npos) << err;
  EXPECT_TRUE(driver.apply(R"({"down":["Up"]})", &err)) << err;
  EXPECT_TRUE(e.input().key(eng::Key::Up));
  std::fclose(in);
  std::fclose(out);
}

}  // namespace
