/*
 * Tests reading and writing keys of the settings file through CIni, in a temporary program folder.
 */
#include "settings/ini.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"

namespace {

using settings::CIni;
using testsupport::TempFolder;

class IniTest : public ::testing::Test {
 protected:
  TempFolder temp;
  testsupport::ProgramFolderScope scope{temp};
};

TEST_F(IniTest, MissingFileReadsEmpty) {
  // With no file, any section and key, even empty ones, read as an empty string.
  EXPECT_EQ(CIni::ReadString(L"SETTING", L"EP"), L"");
  EXPECT_EQ(CIni::ReadString(L"", L"EP"), L"");
  EXPECT_EQ(CIni::ReadString(L"SETTING", L""), L"");
}

TEST_F(IniTest, LongValuesAreReadWhole) {
  // Lengths on both sides of 512 and 1024, and far above them, must come back unchanged.
  for (std::size_t length : {510u, 511u, 512u, 1023u, 5000u}) {
    std::wstring value(length, L'д');
    ASSERT_TRUE(CIni::WriteString(L"SETTING", L"EP", value));
    EXPECT_EQ(CIni::ReadString(L"SETTING", L"EP"), value) << length;
  }
}

TEST_F(IniTest, WritesGoToTheirSections) {
  CIni::WriteString(L"BASE", L"ALIGN", L"3");
  CIni::WriteString(L"SETTING", L"CM", L"S");
  EXPECT_EQ(CIni::ReadString(L"BASE", L"ALIGN"), L"3");
  EXPECT_EQ(CIni::ReadString(L"SETTING", L"CM"), L"S");
  // A key written in one section is not seen in another.
  EXPECT_EQ(CIni::ReadString(L"SETTING", L"ALIGN"), L"");
}

}  // namespace
