// SHA-1 and MD5 against the published test vectors, the login hash and the
// password scramble.
#include "core/internet/KxDigest.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

std::string Sha1Hex(const std::string& bytes) { return HashSHA1(bytes, 16); }

} // namespace

// FIPS 180-1 appendices A and B, FIPS 180-2 (empty message), RFC 3174 section 7.3 test 4.
TEST(Digest, Sha1PublishedVectors)
{
    std::string repeated;
    for (int i = 0; i < 10; ++i)
        repeated += "0123456701234567012345670123456701234567012345670123456701234567";
    const struct
    {
        std::string message;
        const char* digest;
    } cases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {repeated, "dea356a2cddd90c7a7ecedc5ebb563934f460452"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {std::string(1, '\0'), "5ba93c9db0cff93f52b521d7420e43f6eda2784f"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sha1Hex(c.message), c.digest) << c.message.substr(0, 20);

    // Fed one byte at a time across block borders: the same digest.
    SHA1 sha;
    const std::string message = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    for (char ch : message)
        sha << ch;
    sha.Input("", 0);
    uint32_t words[5];
    ASSERT_TRUE(sha.Result(words));
    EXPECT_EQ(words[0], 0x84983e44u);
    EXPECT_EQ(words[4], 0xe54670f1u);
}

TEST(Digest, Sha1ResultIsStableAndLaterInputCorrupts)
{
    SHA1 sha;
    sha << "abc";
    uint32_t first[5], second[5];
    ASSERT_TRUE(sha.Result(first));
    ASSERT_TRUE(sha.Result(second));
    EXPECT_EQ(std::vector<uint32_t>(first, first + 5), std::vector<uint32_t>(second, second + 5));
    sha.Input('x');
    EXPECT_FALSE(sha.Result(second));
    sha.Reset();
    sha << "abc";
    ASSERT_TRUE(sha.Result(second));
    EXPECT_EQ(second[0], 0xa9993e36u);
}

TEST(Digest, HashSha1Forms)
{
    const std::string raw = HashSHA1("abc", 2);
    ASSERT_EQ(raw.size(), 20u);
    EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0xa9);
    EXPECT_EQ(static_cast<unsigned char>(raw[19]), 0x9d);
    EXPECT_EQ(HashSHA1(raw, 16).size(), 40u);
    for (int form : {0, 1, 8, 10, 15, 17, 64})
        EXPECT_EQ(HashSHA1("abc", form), "") << form;
}

// The double SHA-1 in upper-case hex behind "*" is the well-known MySQL 4.1
// password hash; its published value for "abc" checks the whole chain.
TEST(Digest, LoginHashIsStarAndFortyUpperCaseDigits)
{
    EXPECT_EQ(PasswordLoginHash(wxS("abc")), "*0D3CED9BEC10A777AEC23CCC353A8C08A633045E");
    // The password's Windows-1252 bytes are hashed ("ö" is one byte, 0xF6).
    EXPECT_EQ(PasswordLoginHash(wxString::FromUTF8("Passw\xC3\xB6rt")), "*BE765FEE1FC9EB509FF80E43585AC6F2B17D729E");
    EXPECT_EQ(PasswordLoginHash(wxString()).size(), 41u);
}

// RFC 1321, appendix A.5 test suite.
TEST(Digest, Md5PublishedVectors)
{
    const struct
    {
        const char* message;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MD5Hex(c.message), c.digest) << c.message;

    // Fed in three chunks that cross the 64-byte blocks.
    MD5 md5;
    const std::string text = cases[6].message;
    md5.Update(text.data(), 30);
    md5.Update(text.data() + 30, 40);
    md5.Update(text.data() + 70, text.size() - 70);
    EXPECT_EQ(md5.HexDigest(), "") << "not finalized yet";
    md5.Finalize();
    md5.Update("more", 4);
    md5.Finalize();
    std::ostringstream out;
    out << md5;
    EXPECT_EQ(out.str(), cases[6].digest);
    // Windows-1252 bytes of "ü€" are FC 80.
    EXPECT_EQ(HashMD5(wxString::FromUTF8("\xC3\xBC\xE2\x82\xAC")), wxS("d81b3a1b5324b2b17ca898536e47f73b"));
}

TEST(Digest, ScrambleRoundTripsWrapsAndRefusesZeroUnits)
{
    const wxString key = PasswordKey;
    ASSERT_EQ(key.length(), 21u);

    const wxString longText =
        wxString::FromUTF8("a much longer password than the key, \xC3\xA4\xE2\x82\xAC\xF0\x9F\x9B\xA9!");
    const wxString scrambled = ScrambleText(longText, key);
    EXPECT_NE(scrambled, longText);
    EXPECT_EQ(scrambled.length(), longText.length());
    EXPECT_EQ(ScrambleText(scrambled, key, false), longText);
    // Position 21 uses the key's first unit again.
    EXPECT_EQ(static_cast<uint32_t>(scrambled[21].GetValue()),
              static_cast<uint32_t>(longText[21].GetValue()) ^ static_cast<uint32_t>(key[0].GetValue()));

    EXPECT_EQ(ScrambleText(wxString(), key), wxString());
    EXPECT_EQ(ScrambleText(wxS("abc"), wxString()), wxString());
    // The third character equals the key's third character: no result.
    wxString clash = wxS("xx");
    clash += key[2];
    EXPECT_EQ(ScrambleText(clash, key), wxString());
}
