// The download engine on WinINet against the project's own peers on
// 127.0.0.1 (started by with_peers.py): HTTP, HTTPS with a test authority,
// FTP in active mode, the proxy, a password question, transfers that broke
// off and are continued, digests, and the status notifications WinINet
// sends.

#include <gtest/gtest.h>

// <windows.h> comes before the headers that build on it.
// clang-format off
#include <windows.h>
#include <wincrypt.h>
#include <wininet.h>
// clang-format on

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
#include "platform/win32/win32_hashing.h"
#include "platform/win32/wininet_internet_api.h"
#include "tests/support/fake_notify_window.h"
#include "tests/support/patterned_body.h"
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
    job.hashing = &hashing;
    WinInetInternetApi internet(dialogs);
    return downloadFile(internet, files, recordStatus, job);
  }
  std::string stored() const { return test::fileBytes(*widen(target)); }
  std::string kept() const { return test::fileBytes(*widen(target + ".part")); }
  // The Range headers the HTTP peer saw for a path, one per request.
  std::string rangesSeen(const std::string& path) {
    const std::string saved = target;
    target = temp.at("ranges.txt");
    const bool got = fetch(http("/ranges" + path));
    const std::string seen = test::fileBytes(*widen(target));
    target = saved;
    return got ? seen : "(not fetched)";
  }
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
  Win32Hashing hashing;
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

// The peer cuts the first transfer after half: what arrived stays as .part,
// and the next attempt asks for the rest and completes the file.
TEST_F(WinInetDownload, ACutTransferIsContinuedWithARangeRequest) {
  const std::string path = "/cut/wininet/300007";
  EXPECT_FALSE(fetch(http(path)));
  const std::size_t before = kept().size();
  ASSERT_GT(before, 0u);
  ASSERT_TRUE(fetch(http(path)));
  EXPECT_TRUE(stored() == test::patternedBody(300007)) << "the file has a gap or an overlap";
  EXPECT_EQ(rangesSeen(path), "-\nbytes=" + std::to_string(before) + "-");
  EXPECT_FALSE(files.pathExists(target + ".part"));
}

// The file was replaced after the cut: WinINet hands over the first
// answer's ETag, and the If-Range sent with it makes the peer send the new
// file whole instead of splicing its rest onto the old start.
TEST_F(WinInetDownload, AFileReplacedSinceTheCutIsFetchedWhole) {
  const std::string path = "/replaced/wininet/300000";
  EXPECT_FALSE(fetch(http(path)));
  ASSERT_TRUE(fetch(http(path)));
  std::string replaced = test::patternedBody(300000);
  for (char& c : replaced) c = static_cast<char>(c + 1);
  EXPECT_TRUE(stored() == replaced) << "the new file was spliced onto the old one";
  EXPECT_EQ(rangesSeen(path), "-\nbytes=150000-");
}

TEST_F(WinInetDownload, AServerThatIgnoresTheRangeStillGivesTheRightFile) {
  const std::string path = "/ignore-range/wininet/200003";
  EXPECT_FALSE(fetch(http(path)));
  ASSERT_TRUE(fetch(http(path)));
  EXPECT_TRUE(stored() == test::patternedBody(200003));
}

// (WinINet under wine ends a chunked answer cut before its last chunk as
// if it were whole, so through it a cut can't be told from the end; only a
// package's digest catches that.)
TEST_F(WinInetDownload, AChunkedAnswerIsTakenWhenItEndsCleanly) {
  ASSERT_TRUE(fetch(http("/chunked/300000")));
  EXPECT_TRUE(stored() == test::patternedBody(300000));
  EXPECT_EQ(window.texts(1067).back().rfind("292 KB of unknown received - ", 0), 0u);
}

// REST through FtpCommand, then FtpOpenFile.
TEST_F(WinInetDownload, ACutFtpTransferIsContinuedWithRest) {
  const std::string whole = test::patternedBody(400009);
  std::ofstream(std::filesystem::path(peer("KS_FTP_ROOT")) / "cut-wininet.cab", std::ios::binary)
      << whole;
  const std::string address = "ftp://127.0.0.1:" + peer("KS_FTP_PORT") + "/cut-wininet.cab";
  EXPECT_FALSE(fetch(address));
  const std::size_t before = kept().size();
  ASSERT_GT(before, 0u);
  ASSERT_TRUE(fetch(address));
  EXPECT_TRUE(stored() == whole) << "the file has a gap or an overlap";
  const std::string log =
      test::fileBytes(std::filesystem::path(peer("KS_FTP_ROOT") + ".rest-log").wstring());
  EXPECT_NE(log.find("REST " + std::to_string(before)), std::string::npos) << log;
}

TEST_F(WinInetDownload, APackageWithoutTheExpectedDigestIsNeverKept) {
  const std::string right = test::patternedBody(5000);
  const auto sha256 = hashing.newSha256();
  sha256->update(right.data(), right.size());
  Sha256Digest digest{};
  ASSERT_TRUE(sha256->finish(digest));
  job.expectedSha256 = digest;
  EXPECT_FALSE(fetch(http("/pattern/5001")));
  EXPECT_EQ(job.outcome, DownloadOutcome::HashMismatch);
  EXPECT_FALSE(files.pathExists(target));
  EXPECT_FALSE(files.pathExists(target + ".part"));
  ASSERT_TRUE(fetch(http("/pattern/5000")));
  EXPECT_TRUE(stored() == right);
}

std::string https(const std::string& host, const std::string& path) {
  return "https://" + host + ":" + peer("KS_HTTPS_PORT") + path;
}

// The peers' test authority in the user's root store of this test's own
// wine prefix as long as the object lives; with_peers.py makes a new one
// each run. The store is written when it is closed and no context of it is
// held.
class TrustedTestAuthority {
 public:
  TrustedTestAuthority()
      : der_(test::fileBytes(std::filesystem::path(peer("KS_TEST_CA")).wstring())) {
    const HCERTSTORE root = CertOpenSystemStoreW(0, L"ROOT");
    if (der_.empty() || root == nullptr) return;
    trusted_ = CertAddEncodedCertificateToStore(
                   root, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der_.data()),
                   static_cast<DWORD>(der_.size()), CERT_STORE_ADD_REPLACE_EXISTING, nullptr) != 0;
    CertCloseStore(root, 0);
  }
  ~TrustedTestAuthority() {
    if (!trusted_) return;
    const HCERTSTORE root = CertOpenSystemStoreW(0, L"ROOT");
    PCCERT_CONTEXT ours =
        CertCreateCertificateContext(X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der_.data()),
                                     static_cast<DWORD>(der_.size()));
    if (PCCERT_CONTEXT found = CertFindCertificateInStore(root, X509_ASN_ENCODING, 0,
                                                          CERT_FIND_EXISTING, ours, nullptr)) {
      CertDeleteCertificateFromStore(found);
    }
    CertFreeCertificateContext(ours);
    CertCloseStore(root, 0);
  }
  TrustedTestAuthority(const TrustedTestAuthority&) = delete;
  TrustedTestAuthority& operator=(const TrustedTestAuthority&) = delete;
  bool trusted() const { return trusted_; }

 private:
  std::string der_;
  bool trusted_ = false;
};

// This test program again, running one test, with KS_HTTPS_CHILD set; its
// exit code.
DWORD runThisProgram(const std::wstring& filter) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=" + filter;
  SetEnvironmentVariableW(L"KS_HTTPS_CHILD", L"1");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &process);
  SetEnvironmentVariableW(L"KS_HTTPS_CHILD", nullptr);
  if (!started) return 255;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 255;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return exitCode;
}

// Run by HttpsChecksTheServersCertificate in a process of its own, before
// the authority is trusted. WinINet under wine tells a chain to an unknown
// authority as a revocation check that failed (12057, without a text of
// its own), where Windows tells ERROR_INTERNET_INVALID_CA.
TEST_F(WinInetDownload, HttpsFromAnUnknownAuthorityFails) {
  if (peer("KS_HTTPS_CHILD").empty()) GTEST_SKIP() << "run by HttpsChecksTheServersCertificate";
  EXPECT_FALSE(fetch(https("127.0.0.1", "/pattern/1000")));
  EXPECT_EQ(job.outcome, DownloadOutcome::CertificateFailed);
  const std::string status = window.texts(1042).back();
  EXPECT_TRUE(status == "Certificate not trusted" || status == "Certificate refused (error 12057)")
      << status;
  EXPECT_FALSE(files.pathExists(target));
}

// wine's chain engine reads the root store once per process: the unknown
// authority is tried by a child before this process trusts it.
TEST_F(WinInetDownload, HttpsChecksTheServersCertificate) {
  EXPECT_EQ(runThisProgram(L"WinInetDownload.HttpsFromAnUnknownAuthorityFails"), 0u);
  const TrustedTestAuthority authority;
  ASSERT_TRUE(authority.trusted());
  ASSERT_TRUE(fetch(https("127.0.0.1", "/pattern/1000"))) << window.texts(1042).back();
  EXPECT_TRUE(stored() == test::patternedBody(1000));
  std::filesystem::remove(*widen(target));

  EXPECT_FALSE(fetch(https("localhost", "/pattern/1000")));
  EXPECT_EQ(job.outcome, DownloadOutcome::CertificateFailed);
  const std::string status = window.texts(1042).back();
  EXPECT_NE(status, "Download failed.");
  EXPECT_NE(status.find("name"), std::string::npos) << status;
  EXPECT_FALSE(files.pathExists(target));
}

}  // namespace
}  // namespace ks
