// Machine information and the Windows-1252 conversion of the machine name.
#include "bridge/KxSysInfo.h"
#include "bridge/BridgeText.h"

#include <gtest/gtest.h>
#include <unistd.h>

using QuillavenBridge::CKxSysInfo;

TEST(SysInfo, MachineNameIsTheShortHostName)
{
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    std::string expected = host;
    expected = expected.substr(0, expected.find('.'));
    EXPECT_EQ(CKxSysInfo::GetMachineName(), QuillavenBridge::Text::Utf8ToAnsi(expected));
    EXPECT_FALSE(CKxSysInfo::GetMachineName().empty());
}

TEST(SysInfo, SixtyFourBitSystem)
{
    if (sizeof(void*) == 8)
    {
        EXPECT_TRUE(CKxSysInfo::Is64BitOperatingSystem());
    }
    CKxSysInfo a, b;
    EXPECT_EQ(&(a = b), &a);
}

TEST(SysInfo, NamesOutsideTheCodePageGetQuestionMarks)
{
    using QuillavenBridge::Text::Utf8ToAnsi;
    EXPECT_EQ(Utf8ToAnsi("PC-Zürich"), "PC-Z\xFCrich");
    EXPECT_EQ(Utf8ToAnsi("\xE2\x82\xAC\xC5\x92"), "\x80\x8C"); // euro sign, OE ligature
    EXPECT_EQ(Utf8ToAnsi("\xCE\xA9\xE6\x97\xA5"), "??"); // Greek omega, a CJK sign
    EXPECT_EQ(Utf8ToAnsi("a\xFF"
                         "b\xC3"),
              "a?b?"); // broken UTF-8
    EXPECT_EQ(Utf8ToAnsi("\xF0\x9F\x9B\xA9"), "?"); // one character above U+FFFF
}
