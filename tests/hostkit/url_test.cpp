/*
 * Checks which texts Url accepts and how it splits them, then how UrlOpener records and answers
 * open requests. The opener's answers go through a MainQueue bound to the test's thread, so they
 * arrive only when the test drains it.
 */
#include "hostkit/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hostkit/url_opener.h"

namespace tellovant::hostkit {
namespace {

// Accepted text comes back unchanged, and a relative reference is a URL without a scheme.
TEST(UrlTest, OnlyTextWithTheSyntaxOfAUrlMakesOne) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> accepted{
      {"https://example.com/a/b?x=1&y=%20z#top", "https"},
      {"myapp://open/screen?id=42", "myapp"},
      {"mailto:someone@example.com", "mailto"},
      {"http://[2001:db8::1]:8080/", "http"},
      {"relative/path?q", std::nullopt},
      {"//host.example/path", std::nullopt}};
  for (const auto& [text, scheme] : accepted) {
    auto url = Url::urlWithString(text);
    ASSERT_TRUE(url) << text;
    EXPECT_EQ(url->absoluteString(), text);
    EXPECT_EQ(url->scheme(), scheme) << text;
  }
  // Among the refused are cut or non-hex escapes, a second #, and raw non-ASCII bytes. "1http" and
  // "-x" can not be schemes, and a relative path may not have a colon in its first component.
  for (const std::string text : {"", "not a url", "https://example.com/a b", "https://example.com/%2", "https://x/%zz",
                                 "https://x/<script>", "https://x/\"q\"", "https://x/a#b#c", "1http://x",
                                 "-x:y", "https://x/[1]", "https://x/\n", "https://x/\xc3\xa9"}) {
    EXPECT_EQ(Url::urlWithString(text), std::nullopt) << text;
  }
}

// Doubled and trailing slashes add no component, and %2F stays encoded, so it does not split
// "a%2Fb".
TEST(UrlTest, ThePathIsSplitIntoComponentsWithTheLeadingSlashAsOne) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
      {"https://example.com", {}},
      {"https://example.com/", {"/"}},
      {"https://example.com:8080/a/b/?x=/y#/z", {"/", "a", "b"}},
      {"https://example.com//a%2Fb", {"/", "a%2Fb"}},
      {"myapp:open/screen", {"open", "screen"}},
      {"relative/path?q", {"relative", "path"}},
      {"mailto:someone@example.com", {"someone@example.com"}}};
  for (const auto& [text, components] : cases) {
    EXPECT_EQ(Url::urlWithString(text)->pathComponents(), components) << text;
  }
  EXPECT_EQ(Url::urlWithString("https://example.com:8080/a/b?x#y")->path(), "/a/b");
}

TEST(UrlOpenerTest, RecordsEveryOpenAndAnswersLaterOnTheMainQueue) {
  MainQueue queue;
  queue.bindToCurrentThread();
  UrlOpener opener(queue);
  std::vector<bool> answers;
  auto record = [&answers](bool success) { answers.push_back(success); };

  opener.openURL(*Url::urlWithString("https://example.com"), record);
  opener.openURL(*Url::urlWithString("relative"), record);
  // Nothing is answered inside openURL; the answers wait for drain().
  EXPECT_TRUE(answers.empty());
  queue.drain();
  // With no handler set, the URL with a scheme succeeds and the relative one fails.
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));

  opener.setHandler([](const Url& url) { return url.scheme() == "myapp"; });
  opener.openURL(*Url::urlWithString("myapp://x"), record);
  opener.openURL(*Url::urlWithString("https://example.com/2"), record);
  // No callback is given, so five opens lead to four answers, yet this URL is recorded like the
  // refused ones.
  opener.openURL(*Url::urlWithString("https://example.com/3"), nullptr);
  queue.drain();
  EXPECT_EQ(answers, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(opener.openedUrls(), (std::vector<std::string>{"https://example.com", "relative", "myapp://x",
                                                           "https://example.com/2", "https://example.com/3"}));
  opener.reset();
  EXPECT_TRUE(opener.openedUrls().empty());
}

}  // namespace
}  // namespace tellovant::hostkit
