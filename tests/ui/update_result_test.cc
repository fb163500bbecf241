// The update check: the feed's name, which entries apply to the host, the message composed
// from a feed, and the request against a real server on the loopback interface.

#include "ui/update_result.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/http_test_server.h"

namespace {

std::string Utf8(const ZVUnicodeString& text) {
  return text.ToUTF8().c_str();
}

const char kCurrent[] = "You have the most current version.";
const char kCantConnect[] = "Can't connect to the server. Please check your internet connection.";
const char kCantGetData[] = "Can't get data about new updates from the server.";
const char kNote[] = "Note that the NLE must be closed for the install to take place.";

TEST(UpdateFeedName, ModuleFileNamesGiveTheirFeedNames) {
  const struct {
    const wchar_t* module;
    const char* feed;
  } cases[] = {
      {L"ZorvaneKestrova764.DLL", "zorvanekestrova7"},
      {L"Kestrova7.dll", "kestrova7"},
      {L"FXD3DTools64.dll", "fx3dtools"},
      {L"ZVOpenGLKit.Dll", "zvkit"},
      {L"libKestrova7.so", "libkestrova7.so"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8(UpdateFeedNameOf(c.module)), c.feed);
}

TEST(UpdateEntryMatchesHost, AllOrTheHostsNameInAnyCase) {
  const struct {
    const char* nle;
    const char* host;
    bool matches;
  } cases[] = {
      {"All", "Cutter", true},    {"all", "Cutter", true},      {"ALL", "", true},
      {"cutter", "Cutter", true}, {"Cutter", "Cutter2", false}, {"Cut", "Cutter", false},
      {"", "Cutter", false},      {"Other", "Cutter", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UpdateEntryMatchesHost(ZVString(c.nle), ZVString(c.host)), c.matches)
        << c.nle << " / " << c.host;
}

std::string Feed(const std::string& entries,
                 const std::string& download = "<Download Path=\"http://example.test/get\"/>") {
  return "<?xml version=\"1.0\"?>\n<Version>" + download + "<Build Version=\"7.2\">" + entries +
         "</Build></Version>";
}

TEST(UpdateResultParse, ComposesTheMessageOfNewerEntriesForTheHost) {
  UpdateResult result(nullptr);
  result.Parse(Feed("<Fix Date=\"20240105\" NLE=\"Cutter\" String=\"Crash fixed\"/>"
                    "<Fix Date=\"20240110\" NLE=\"Other\" String=\"Not listed\"/>"
                    "<Fix Date=\"20240101\" NLE=\"Cutter\" String=\"Installed already\"/>"
                    "<Feature Date=\"20240103\" NLE=\"all\" String=\"Faster\"/>")
                   .c_str(),
               "cutter", 20240101);
  EXPECT_TRUE(result.update_available());
  EXPECT_STREQ(result.GetUpdateDownloadPath(), "http://example.test/get");
  // The other host's newer fix raises the build shown but is not listed.
  EXPECT_EQ(Utf8(result.message()),
            std::string("Latest available version 7.2 Build 20240110.\n\n\n"
                        "List of bugs that are fixed:\n\n \xC3\xAF Crash fixed\n\n\n"
                        "List of features that are added:\n\n -Faster\n\n\n") +
                kNote);
}

TEST(UpdateResultParse, RepliesThatOfferNothingOrAreNoFeed) {
  const struct {
    const char* label;
    std::string text;
    const char* message;
  } cases[] = {
      {"only another host's", Feed("<Fix Date=\"20990101\" NLE=\"Other\" String=\"x\"/>"),
       kCurrent},
      {"date equal to the build", Feed("<Fix Date=\"20240101\" NLE=\"All\" String=\"x\"/>"),
       kCurrent},
      {"date no number", Feed("<Fix Date=\"soon\" NLE=\"All\" String=\"x\"/>"), kCurrent},
      {"no Download: Build unread", Feed("<Fix Date=\"20990101\" NLE=\"All\" String=\"x\"/>", ""),
       kCurrent},
      {"no Version root", "<Feed><Download Path=\"x\"/></Feed>", kCantGetData},
      {"malformed", "<Version><Build>", kCantGetData},
      {"an error page", "<html><body>Not Found</body></html>", kCantGetData},
      {"not UTF-8", Feed("<Fix Date=\"20990101\" NLE=\"All\" String=\"\xFF\xFE\"/>"), kCantGetData},
      {"empty", "", kCantGetData},
  };
  for (const auto& c : cases) {
    UpdateResult result(nullptr);
    result.Parse(c.text.c_str(), "Cutter", 20240101);
    EXPECT_FALSE(result.update_available()) << c.label;
    EXPECT_EQ(Utf8(result.message()), c.message) << c.label;
  }
  UpdateResult none(nullptr);
  none.Parse(nullptr, "Cutter", 20240101);
  EXPECT_EQ(Utf8(none.message()), kCantGetData);
}

TEST(UpdateResultParse, DatesPastThe32BitRangeAreNewerAndTheDownloadPathIsKept) {
  UpdateResult result(nullptr);
  result.Parse(Feed("<Fix Date=\"99999999999999999999999\" NLE=\"All\" String=\"x\"/>").c_str(),
               "Cutter", 2147483647);
  EXPECT_TRUE(result.update_available());
  // A later feed without a Download element keeps the address found before.
  result.Parse(Feed("", "").c_str(), "Cutter", 1);
  EXPECT_FALSE(result.update_available());
  EXPECT_STREQ(result.GetUpdateDownloadPath(), "http://example.test/get");
}

class UpdateCheck : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.ok()) << "no loopback socket"; }

  UpdateResult Check(const std::string& server) {
    UpdateResult result(nullptr);
    result.SetServer(ZVString(server.c_str()));
    result.Check(L"kestrova7", "Cutter", 20240101);
    return result;
  }

  test_support::HttpTestServer server_;
  const std::string path_ = "/downloads/Windows/kestrova7.xml";
};

TEST_F(UpdateCheck, AsksForTheFeedAsAPlainUncachedRequest) {
  server_.Serve(path_, {200, Feed("<Fix Date=\"20240102\" NLE=\"All\" String=\"Fixed\"/>")});
  const UpdateResult result = Check(server_.address());
  EXPECT_TRUE(result.update_available()) << Utf8(result.message());
  ASSERT_EQ(server_.requests().size(), 1u);
  const std::string request = server_.requests()[0];
  EXPECT_EQ(request.rfind("GET " + path_ + " HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_NE(request.find("User-Agent: Zorvane Check Update 1.0\r\n"), std::string::npos);
  EXPECT_NE(request.find("Pragma: no-cache"), std::string::npos);
  EXPECT_EQ(request.find("Cookie"), std::string::npos);
}

TEST_F(UpdateCheck, ServerFailuresGiveTheirMessages) {
  const struct {
    const char* label;
    std::string server;
    const char* message;
  } cases[] = {
      {"404", server_.address(), kCantGetData},
      {"closed port", test_support::HttpTestServer::ClosedAddress(), kCantConnect},
      {"no server set", "", kCantConnect},
  };
  for (const auto& c : cases) {
    const UpdateResult result = Check(c.server);
    EXPECT_FALSE(result.update_available()) << c.label;
    EXPECT_EQ(Utf8(result.message()), c.message) << c.label;
  }
}

// The reply is cut where the last buffer has no room for another piece and the zero: a
// document that ends just before the cut is read, one that ends just after it is not.
TEST_F(UpdateCheck, RepliesOverTheLimitAreCutAndStillParsed) {
  constexpr size_t kCut =
      (UpdateResult::kLastBuffer / UpdateResult::kPieceBytes - 1) * UpdateResult::kPieceBytes;
  const std::string feed = Feed("<Fix Date=\"20240102\" NLE=\"All\" String=\"Fixed\"/>");
  const std::string open = feed.substr(0, feed.size() - std::string("</Version>").size());
  for (const size_t end : {kCut, kCut + 1}) {
    const std::string padding = "<!--" + std::string(end - open.size() - 17, 'x') + "-->";
    std::string body = open + padding + "</Version>";
    ASSERT_EQ(body.size(), end);
    body += std::string(512 << 10, ' ');
    server_.Serve(path_, {200, body});
    const UpdateResult result = Check(server_.address());
    EXPECT_EQ(result.update_available(), end == kCut) << end << ": " << Utf8(result.message());
  }
}

TEST_F(UpdateCheck, AServerThatNeverAnswersEndsWithinTheTimeOut) {
  server_.Serve(path_, {200, "", true});
  const auto start = std::chrono::steady_clock::now();
  const UpdateResult result = Check(server_.address());
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start)
          .count();
  EXPECT_EQ(Utf8(result.message()), kCantConnect);
  EXPECT_LE(seconds, UpdateResult::kTotalTimeoutSeconds + 5);
}

}  // namespace
