// The publisher's view of a version-info file: ksetup-tool catalog,
// version-check and version-below, run as a publisher runs them.

#include <gtest/gtest.h>

#include "tests/support/posix/run_command.h"

namespace ks {
namespace {

using test::runCommand;

// Passwords in a URL are never printed.
TEST(CatalogCommand, PrintsTheWholeCatalogAsOneJsonObject) {
  test::TempDir home;
  home.write("opt/Kestrova/readme.txt", "x");
  const std::string file = home.write(
      "version2.ini",
      "[Sites]\r\nSite01=Main server (Europe)\r\nSite02=Mirror \"USA\"\r\n"
      "[Core.App]\r\nTitle=Kestrova client\r\nVersion=1.0.5\r\nRequired=1.0.5\r\n"
      "VersionCheck=FileVersion(\"%InstallDir%/kestrova.exe\") FileExist(\"%InstallDir%\")\r\n"
      "Size=812\r\nInstall=2\r\nURL01=http://eu.example/kestrova/app.cab\r\n"
      "URL02=ftp://mirror:secret@us.example/pub/app.cab\r\n"
      "[Core.Help]\r\nTitle=Hilfe \xE9\\x\r\nDescription=Online help.\\nOptional.\r\n"
      "Size=240\r\nInstall=2\r\nURL01=noslash\r\n");
  const auto result =
      runCommand({KSETUP_TOOL, "catalog", "--install-dir", home.path() + "/opt/Kestrova", file});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out,
            "{\"loaded\": true, \"sites\": [\"Main server (Europe)\", \"Mirror \\\"USA\\\"\"], "
            "\"groups\": [\"Core\"], \"components\": ["
            "{\"group\": 0, \"title\": \"Kestrova client\", \"description\": \"\", "
            "\"required\": \"1.0.5\", \"version\": \"1.0.5\", \"versionCheck\": "
            "\"FileVersion(\\\"%InstallDir%/kestrova.exe\\\") FileExist(\\\"%InstallDir%\\\")\", "
            "\"installedVersion\": \"1.0\", \"sizeKb\": 812, \"installMethod\": 2, "
            "\"urls\": [\"http://eu.example/kestrova/app.cab\", \"ftp://us.example/pub/app.cab\"], "
            "\"packageFile\": \"app.cab\"}, "
            "{\"group\": 0, \"title\": \"Hilfe \\u00e9\\\\x\", \"description\": "
            "\"Online help.\\nOptional.\", \"required\": \"\", \"version\": \"\", "
            "\"versionCheck\": \"\", \"installedVersion\": \"\", \"sizeKb\": 240, "
            "\"installMethod\": 2, \"urls\": [\"noslash\"], \"packageFile\": \"\"}]}\n");
}

TEST(CatalogCommand, AnUnusableFileStillExitsZero) {
  test::TempDir dir;
  const auto missing = runCommand({KSETUP_TOOL, "catalog", dir.path() + "/none.ini"});
  EXPECT_EQ(missing.exitCode, 0);
  EXPECT_EQ(missing.out,
            "{\"loaded\": false, \"sites\": [], \"groups\": [], \"components\": []}\n");

  std::string groups;
  for (int g = 0; g < 11; ++g) groups += "[G" + std::to_string(g) + ".c]\n";
  const auto corrupt = runCommand({KSETUP_TOOL, "catalog", dir.write("v.ini", groups)});
  EXPECT_EQ(corrupt.exitCode, 0);
  EXPECT_EQ(corrupt.out.rfind("{\"loaded\": false, \"sites\": [], \"groups\": [\"G0\", ", 0), 0u)
      << corrupt.out;
}

TEST(CatalogCommand, WithoutAFileItShowsUsage) {
  const auto result = runCommand({KSETUP_TOOL, "catalog"});
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.err.find("usage: ksetup-tool catalog"), std::string::npos);
}

TEST(VersionCheckCommand, ReportsSuccessAndResult) {
  test::TempDir dir;
  const auto found = runCommand(
      {KSETUP_TOOL, "version-check", "--windows-dir=" + dir.path(), "FileExist(\"%WindowsDir%\")"});
  EXPECT_EQ(found.exitCode, 0);
  EXPECT_EQ(found.out, "{\"ok\": true, \"result\": \"1.0\"}\n");

  const auto malformed =
      runCommand({KSETUP_TOOL, "version-check", "FileExists(\"" + dir.path() + "\")"});
  EXPECT_EQ(malformed.out, "{\"ok\": false, \"result\": \"\"}\n");

  const auto noLibrary = runCommand({KSETUP_TOOL, "version-check", "LibVersion(\"x\")"});
  EXPECT_EQ(noLibrary.out, "{\"ok\": true, \"result\": \"\"}\n");

  // An empty expression is a value: not installed.
  const auto empty = runCommand({KSETUP_TOOL, "version-check", ""});
  EXPECT_EQ(empty.exitCode, 0);
  EXPECT_EQ(empty.out, "{\"ok\": false, \"result\": \"\"}\n");
  EXPECT_EQ(runCommand({KSETUP_TOOL, "version-check"}).exitCode, 2);
}

TEST(VersionBelowCommand, ComparesAsTheComponentPageDoes) {
  EXPECT_EQ(runCommand({KSETUP_TOOL, "version-below", "1.9", "1.10"}).out, "true\n");
  EXPECT_EQ(runCommand({KSETUP_TOOL, "version-below", "10.0", "9.0"}).out, "false\n");
  EXPECT_EQ(runCommand({KSETUP_TOOL, "version-below", "", "1.0"}).out, "true\n");
  EXPECT_EQ(runCommand({KSETUP_TOOL, "version-below", "1.0"}).exitCode, 2);
}

TEST(ToolHelp, SaysWhatThePublisherUsesItFor) {
  const auto result = runCommand({KSETUP_TOOL, "--help"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.out.find("before you put"), std::string::npos);
  EXPECT_NE(result.out.find("version-check"), std::string::npos);
  const auto unknown = runCommand({KSETUP_TOOL, "frobnicate"});
  EXPECT_EQ(unknown.exitCode, 2);
}

}  // namespace
}  // namespace ks
