// SHA-1 after FIPS 180-1 and MD5 after RFC 1321, written for this program,
// and the password scramble.
#include "core/internet/KxDigest.h"
#include "platform/Ansi.h"

#include <cstdio>
#include <cstring>
#include <ostream>
#include <vector>

const wchar_t* const PasswordKey = L"Qv7#Lx2mPa9Rt4Kw8Zb-J";

namespace {

inline uint32_t RotateLeft(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

const char* const kHexDigits = "0123456789abcdef";

} // namespace

// ---------------------------------------------------------------- SHA-1

SHA1::SHA1() { Reset(); }

SHA1::~SHA1() = default;

void SHA1::Reset()
{
    m_h[0] = 0x67452301;
    m_h[1] = 0xEFCDAB89;
    m_h[2] = 0x98BADCFE;
    m_h[3] = 0x10325476;
    m_h[4] = 0xC3D2E1F0;
    m_lengthLow = 0;
    m_lengthHigh = 0;
    std::memset(m_block, 0, sizeof m_block);
    m_blockIndex = 0;
    m_computed = false;
    m_corrupted = false;
}

bool SHA1::Result(uint32_t* digest)
{
    if (m_corrupted)
        return false;
    if (!m_computed)
    {
        PadMessage();
        m_computed = true;
    }
    for (int i = 0; i < 5; ++i)
        digest[i] = m_h[i];
    return true;
}

void SHA1::Input(const unsigned char* bytes, unsigned length)
{
    if (length == 0)
        return;
    if (m_computed || m_corrupted)
    {
        m_corrupted = true;
        return;
    }
    while (length-- && !m_corrupted)
    {
        m_block[m_blockIndex++] = *bytes++;
        m_lengthLow += 8;
        if (m_lengthLow == 0)
        {
            ++m_lengthHigh;
            if (m_lengthHigh == 0)
                m_corrupted = true; // the message is too long
        }
        if (m_blockIndex == 64)
            ProcessMessageBlock();
    }
}

void SHA1::Input(const char* bytes, unsigned length) { Input(reinterpret_cast<const unsigned char*>(bytes), length); }

void SHA1::Input(unsigned char byte) { Input(&byte, 1); }

void SHA1::Input(char byte) { Input(reinterpret_cast<const unsigned char*>(&byte), 1); }

SHA1& SHA1::operator<<(const char* text)
{
    Input(text, static_cast<unsigned>(std::strlen(text)));
    return *this;
}

SHA1& SHA1::operator<<(const unsigned char* text) { return *this << reinterpret_cast<const char*>(text); }

SHA1& SHA1::operator<<(char byte)
{
    Input(byte);
    return *this;
}

SHA1& SHA1::operator<<(unsigned char byte)
{
    Input(byte);
    return *this;
}

void SHA1::ProcessMessageBlock()
{
    static const uint32_t K[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    uint32_t W[80];
    for (int t = 0; t < 16; ++t)
        W[t] = (uint32_t(m_block[t * 4]) << 24) | (uint32_t(m_block[t * 4 + 1]) << 16) |
               (uint32_t(m_block[t * 4 + 2]) << 8) | uint32_t(m_block[t * 4 + 3]);
    for (int t = 16; t < 80; ++t)
        W[t] = RotateLeft(W[t - 3] ^ W[t - 8] ^ W[t - 14] ^ W[t - 16], 1);

    uint32_t A = m_h[0], B = m_h[1], C = m_h[2], D = m_h[3], E = m_h[4];
    for (int t = 0; t < 80; ++t)
    {
        uint32_t f;
        if (t < 20)
            f = (B & C) | (~B & D);
        else if (t < 40)
            f = B ^ C ^ D;
        else if (t < 60)
            f = (B & C) | (B & D) | (C & D);
        else
            f = B ^ C ^ D;
        const uint32_t temp = RotateLeft(A, 5) + f + E + W[t] + K[t / 20];
        E = D;
        D = C;
        C = RotateLeft(B, 30);
        B = A;
        A = temp;
    }
    m_h[0] += A;
    m_h[1] += B;
    m_h[2] += C;
    m_h[3] += D;
    m_h[4] += E;
    m_blockIndex = 0;
}

void SHA1::PadMessage()
{
    // One 1 bit, zeros up to 448 bits of the block, then the 64-bit length.
    m_block[m_blockIndex++] = 0x80;
    if (m_blockIndex > 56)
    {
        while (m_blockIndex < 64)
            m_block[m_blockIndex++] = 0;
        ProcessMessageBlock();
    }
    while (m_blockIndex < 56)
        m_block[m_blockIndex++] = 0;
    for (int i = 0; i < 4; ++i)
    {
        m_block[56 + i] = static_cast<unsigned char>(m_lengthHigh >> (24 - 8 * i));
        m_block[60 + i] = static_cast<unsigned char>(m_lengthLow >> (24 - 8 * i));
    }
    ProcessMessageBlock();
}

std::string HashSHA1(const std::string& bytes, int form)
{
    if (form != 2 && form != 16)
        return std::string();
    SHA1 sha;
    sha.Input(bytes.data(), static_cast<unsigned>(bytes.size()));
    uint32_t words[5];
    if (!sha.Result(words))
        return std::string();
    std::string out;
    for (uint32_t word : words)
        for (int shift = 24; shift >= 0; shift -= 8)
        {
            const unsigned char b = static_cast<unsigned char>(word >> shift);
            if (form == 2)
            {
                out += static_cast<char>(b);
            }
            else
            {
                out += kHexDigits[b >> 4];
                out += kHexDigits[b & 15];
            }
        }
    return out;
}

std::string PasswordLoginHash(const wxString& password)
{
    std::string hex = HashSHA1(HashSHA1(KxToAnsi(password), 2), 16);
    for (char& c : hex)
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    return "*" + hex;
}

// ---------------------------------------------------------------- MD5

namespace {

inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

void Encode(unsigned char* out, const uint32_t* in, size_t length)
{
    for (size_t i = 0, j = 0; j < length; ++i, j += 4)
    {
        out[j] = static_cast<unsigned char>(in[i]);
        out[j + 1] = static_cast<unsigned char>(in[i] >> 8);
        out[j + 2] = static_cast<unsigned char>(in[i] >> 16);
        out[j + 3] = static_cast<unsigned char>(in[i] >> 24);
    }
}

} // namespace

MD5::MD5() { Init(); }

MD5::MD5(const std::string& text)
{
    Init();
    Update(text.data(), text.size());
    Finalize();
}

void MD5::Init()
{
    m_finalized = false;
    std::memset(m_buffer, 0, sizeof m_buffer);
    m_count[0] = m_count[1] = 0;
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    std::memset(m_digest, 0, sizeof m_digest);
}

void MD5::Update(const unsigned char* bytes, size_t length)
{
    if (m_finalized || length == 0)
        return;
    size_t index = (m_count[0] >> 3) & 0x3F;
    const uint64_t bits = (uint64_t(m_count[1]) << 32 | m_count[0]) + (uint64_t(length) << 3);
    m_count[0] = static_cast<uint32_t>(bits);
    m_count[1] = static_cast<uint32_t>(bits >> 32);

    const size_t firstPart = 64 - index;
    size_t i = 0;
    if (length >= firstPart)
    {
        std::memcpy(&m_buffer[index], bytes, firstPart);
        Transform(m_buffer);
        for (i = firstPart; i + 63 < length; i += 64)
            Transform(&bytes[i]);
        index = 0;
    }
    std::memcpy(&m_buffer[index], &bytes[i], length - i);
}

void MD5::Update(const char* bytes, size_t length) { Update(reinterpret_cast<const unsigned char*>(bytes), length); }

MD5& MD5::Finalize()
{
    static const unsigned char padding[64] = {0x80};
    if (m_finalized)
        return *this;
    unsigned char bits[8];
    Encode(bits, m_count, 8);
    const size_t index = (m_count[0] >> 3) & 0x3F;
    const size_t padLength = index < 56 ? 56 - index : 120 - index;
    Update(padding, padLength);
    Update(bits, 8);
    Encode(m_digest, m_state, 16);
    std::memset(m_buffer, 0, sizeof m_buffer);
    m_count[0] = m_count[1] = 0;
    m_finalized = true;
    return *this;
}

std::string MD5::HexDigest() const
{
    if (!m_finalized)
        return std::string();
    std::string out;
    for (unsigned char b : m_digest)
    {
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 15];
    }
    return out;
}

void MD5::Transform(const unsigned char block[64])
{
    // Per-step shift amounts and constants (the integer part of
    // 2^32 * |sin(i + 1)|) of RFC 1321.
    static const int S[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                              14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                              4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};
    static const uint32_t T[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[i * 4]) | (uint32_t(block[i * 4 + 1]) << 8) | (uint32_t(block[i * 4 + 2]) << 16) |
               (uint32_t(block[i * 4 + 3]) << 24);

    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i)
    {
        uint32_t f;
        int k;
        if (i < 16)
        {
            f = F(b, c, d);
            k = i;
        }
        else if (i < 32)
        {
            f = G(b, c, d);
            k = (5 * i + 1) % 16;
        }
        else if (i < 48)
        {
            f = H(b, c, d);
            k = (3 * i + 5) % 16;
        }
        else
        {
            f = I(b, c, d);
            k = (7 * i) % 16;
        }
        const uint32_t next = b + RotateLeft(a + f + x[k] + T[i], S[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

std::ostream& operator<<(std::ostream& out, const MD5& md5) { return out << md5.HexDigest(); }

std::string MD5Hex(const std::string& text) { return MD5(text).HexDigest(); }

wxString HashMD5(const wxString& text) { return wxString::FromAscii(MD5Hex(KxToAnsi(text)).c_str()); }

// ---------------------------------------------------------------- scramble

namespace {

std::u16string ToUtf16(const wxString& text)
{
    std::u16string out;
    for (wxUniChar ch : text)
    {
        const uint32_t c = ch.GetValue();
        if (c > 0xFFFF)
        {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        else
        {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

wxString FromUtf16(const std::u16string& units)
{
    wxString out;
    for (size_t i = 0; i < units.size(); ++i)
    {
        uint32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c <= 0xDFFF)
        {
            c = 0xFFFD; // a lone half of a pair cannot stand in this text
        }
        out += wxUniChar(c);
    }
    return out;
}

} // namespace

wxString ScrambleText(const wxString& text, const wxString& key, bool /*scramble*/)
{
    if (text.empty() || key.empty())
        return wxString();
    const std::u16string units = ToUtf16(text);
    const std::u16string keyUnits = ToUtf16(key);
    std::u16string out(units.size(), u'\0');
    for (size_t i = 0; i < units.size(); ++i)
    {
        out[i] = static_cast<char16_t>(units[i] ^ keyUnits[i % keyUnits.size()]);
        if (out[i] == 0)
            return wxString();
    }
    return FromUtf16(out);
}
