/*
 * Runs is_web_address over a table of addresses and expected answers: http and https with a host
 * qualify, even in mixed case, while a missing host, another scheme, whitespace or an empty string
 * does not. A failure prints the address, which identifies its row.
 */
#include "menu/web_address.h"

#include <gtest/gtest.h>

TEST(WebAddress, OnlyPlainHttpAndHttpsAddressesQualify) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"https://example.com", true},
      {"http://example.com/privacy?lang=en", true},
      {"HtTpS://Example.com/", true},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"https://#top", false},
      {"http://?q", false},
      {"ftp://example.com", false},
      {"file:///etc/passwd", false},
      {"intent://scan/#Intent;end", false},
      {"market://details?id=x", false},
      {"javascript:alert(1)", false},
      {"https://example.com/ --flag", false},
      {"https://example.com/\n", false},
      {"https://exa\tmple.com", false},
      {" https://example.com", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(menu::is_web_address(c.url), c.ok) << c.url;
}
