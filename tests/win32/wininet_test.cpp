// The download engine on WinINet against the project's own peers on
// 127.0.0.1 (started by with_peers.py): HTTP, FTP in active mode, the proxy,
// a password question, and the status notifications WinINet sends.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "download/download_file.h"
#include "download/download_job.h"
#include "download/download_status.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/wininet_internet_api.h"
#include "tests/support/fake_notify_window.h"
#include "tests/win32/win32_test_support.h"

namespace ks {
namespace {

std::string peer(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string http(const std::string& path) {
  return "http://127.0.0.1:" + peer("KS_HTTP_PORT") + path;
}

// Answers a password question once with the name and password given.
class Passwords : public Dialogs {
 public:
  std::optional<std::pair<std::string, std::string>> answer;
  std::vector<PasswordRequest> asked;
  MessageAnswer messageBox(const MessageBoxRequest&) override { return MessageAnswer::Cancel; }
  bool browseForFolder(const std::string&, std::string&) override { return false; }
  int runModalDialog(int, ModalDialog&) override { return 2; }
  bool askPassword(const PasswordRequest& request, std::string& user,
                   std::string& password) override {
    asked.push_back(request);
    if (!answer) return false;
    std::tie(user, password) = *answer;
    answer.reset();
    return true;
  }
};

// Every status WinINet sends, in order, before the engine's own callback.
std::vector<std::uint32_t> heard;
void recordStatus(InternetHandle handle, void* context, std::uint32_t status, const void* info,
                  std::uint32_t length) {
  heard.push_back(status);
  downloadStatusCallback(handle, context, status, info, length);
}

class WinInetDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(peer("KS_HTTP_PORT").empty()) << "run through with_peers.py";
    heard.clear();
    target = temp.at("package.bin");
    test::pointJobAtPage(job, window, &url, &target);
  }
  bool fetch(const std::string& from, const std::string& proxy = "") {
    url = from;
    job.proxy = proxy.empty() ? nullptr : &proxy;
    WinInetInternetApi internet(dialogs);
    return downloadFile(internet, files, recordStatus, job);
  }
  std::string stored() const { return test::fileBytes(*widen(target)); }
  bool heardInOrder(std::initializer_list<std::uint32_t> statuses) const {
    auto at = heard.begin();
    for (std::uint32_t status : statuses) {
      at = std::find(at, heard.end(), status);
      if (at == heard.end()) return false;
    }
    return true;
  }

  test::WideTempFolder temp;
  Win32FileSystem files;
  Passwords dialogs;
  test::FakeNotifyWindow window;
  DownloadJob job;
  std::string url;
  std::string target;
};

std::string exactBody() {
  std::string body;
  for (int round = 0; round < 12; ++round) {
    for (int i = 0; i < 256; ++i) body += static_cast<char>(i);
  }
  return body;
}

TEST_F(WinInetDownload, HttpFileArrivesWithWinInetsStatusOrderAndTexts) {
  ASSERT_TRUE(fetch(http("/exact.bin")));
  EXPECT_EQ(stored(), exactBody());
  EXPECT_TRUE(heardInOrder({kInternetStatusHandleCreated, kInternetStatusConnectingToServer,
                            kInternetStatusConnectedToServer, kInternetStatusSendingRequest,
                            kInternetStatusRequestSent, kInternetStatusReceivingResponse,
                            kInternetStatusResponseReceived, kInternetStatusHandleClosing}))
      << ::testing::PrintToString(heard);
  const auto status = window.texts(1042);
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back(), "Download successfull");
  EXPECT_EQ(window.texts(1064).front(), "package.bin from 127.0.0.1:" + peer("KS_HTTP_PORT"));
  EXPECT_EQ(window.texts(1065).front(), temp.path());
  EXPECT_EQ(window.texts(1067).back().rfind("3 KB of 3 KB received (100%)", 0), 0u);
}

TEST_F(WinInetDownload, LargeBodyComesWholeAndAnErrorPageIsNoPackage) {
  ASSERT_TRUE(fetch(http("/sized/1000001")));
  EXPECT_EQ(stored(), std::string(1000001, 'k'));
  std::filesystem::remove(*widen(target));
  EXPECT_FALSE(fetch(http("/missing.bin")));  // 404
  EXPECT_FALSE(files.pathExists(target));
}

TEST_F(WinInetDownload, AnswerWithoutLengthFailsBeforeTheFileIsMade) {
  EXPECT_FALSE(fetch(http("/nolength.bin")));
  EXPECT_FALSE(files.pathExists(target));
  EXPECT_FALSE(fetch(http("/dropped.bin")));  // the connection ends early
}

TEST_F(WinInetDownload, RedirectIsFollowedAndShown) {
  ASSERT_TRUE(fetch(http("/redirect.bin")));
  EXPECT_EQ(stored(), exactBody());
  const auto status = window.texts(1042);
  EXPECT_NE(std::find(status.begin(), status.end(), "Redirecting..."), status.end());
}

TEST_F(WinInetDownload, ARedirectToAnotherSchemeIsNoPackage) {
  const std::string body(100, 'f');
  std::ofstream(std::filesystem::path(peer("KS_FTP_ROOT")) / "moved.cab", std::ios::binary) << body;
  EXPECT_FALSE(fetch(http("/redirect-to/ftp://127.0.0.1:" + peer("KS_FTP_PORT") + "/moved.cab")));
  EXPECT_FALSE(files.pathExists(target));
}

TEST_F(WinInetDownload, PasswordQuestionNamesTheServerAndItsAnswerIsSent) {
  // Declined: the 401 answer is no package.
  EXPECT_FALSE(fetch(http("/auth.bin")));
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].server, "127.0.0.1");
  EXPECT_FALSE(dialogs.asked[0].proxy);

  dialogs.answer = std::make_pair("kestrova", "secret");
  ASSERT_TRUE(fetch(http("/auth.bin")));
  EXPECT_EQ(stored(), "authorised package");
  EXPECT_EQ(dialogs.asked.size(), 2u);
}

// wine's WinINet keeps connections by server name only, so a proxy session
// would reuse a kept-alive direct connection to 127.0.0.1 of an earlier
// test; through the proxy the server is named "localhost" instead.
TEST_F(WinInetDownload, ThroughTheProxyWhenOneIsSet) {
  ASSERT_TRUE(fetch("http://localhost:" + peer("KS_HTTP_PORT") + "/via.bin",
                    "127.0.0.1:" + peer("KS_PROXY_PORT")));
  EXPECT_NE(stored().find("ks"), std::string::npos) << stored();
  ASSERT_TRUE(fetch(http("/via.bin")));
  EXPECT_EQ(stored(), "direct");
}

TEST_F(WinInetDownload, FtpFileArrivesInActiveModeWithAndWithoutAPassword) {
  const std::string body(5000, 'f');
  std::ofstream(std::filesystem::path(peer("KS_FTP_ROOT")) / "app.cab", std::ios::binary) << body;
  const std::string port = peer("KS_FTP_PORT");
  ASSERT_TRUE(fetch("ftp://127.0.0.1:" + port + "/app.cab"));
  EXPECT_EQ(stored(), body);
  EXPECT_TRUE(heardInOrder({kInternetStatusHandleClosing}));
  ASSERT_TRUE(fetch("ftp://kestrova:secret@127.0.0.1:" + port + "/app.cab"));
  EXPECT_EQ(stored(), body);
  EXPECT_FALSE(fetch("ftp://127.0.0.1:" + port + "/missing.cab"));
}

}  // namespace
}  // namespace ks
