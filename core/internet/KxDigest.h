// Message digests (SHA-1, MD5), the password hash of the tracking-service
// login, and the character-wise scramble of an old stored password.
#pragma once

#include "platform/Types.h"
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

// SHA-1 (FIPS 180-1). Feed bytes with Input, read the five words with Result.
class SHA1
{
public:
    SHA1();
    virtual ~SHA1();

    void Reset();
    // False when the object is corrupted (input after the result, or a
    // message longer than 2^64 bits). The first call completes the message.
    bool Result(uint32_t* digest);

    void Input(const unsigned char* bytes, unsigned length);
    void Input(const char* bytes, unsigned length);
    void Input(unsigned char byte);
    void Input(char byte);
    // Zero-terminated text or one character.
    SHA1& operator<<(const char* text);
    SHA1& operator<<(const unsigned char* text);
    SHA1& operator<<(char byte);
    SHA1& operator<<(unsigned char byte);

private:
    void ProcessMessageBlock();
    void PadMessage();

    uint32_t m_h[5];
    uint32_t m_lengthLow;
    uint32_t m_lengthHigh;
    unsigned char m_block[64];
    int m_blockIndex;
    bool m_computed;
    bool m_corrupted;
};

// MD5 (RFC 1321).
class MD5
{
public:
    MD5();
    // Digests the text's bytes at once.
    explicit MD5(const std::string& text);

    void Update(const unsigned char* bytes, size_t length);
    void Update(const char* bytes, size_t length);
    // Completes the digest once; later calls (and later updates) do nothing.
    MD5& Finalize();
    // 32 lower-case hex digits; empty before Finalize.
    std::string HexDigest() const;

private:
    void Init();
    void Transform(const unsigned char block[64]);

    bool m_finalized;
    unsigned char m_buffer[64];
    uint32_t m_count[2];
    uint32_t m_state[4];
    unsigned char m_digest[16];
};

std::ostream& operator<<(std::ostream& out, const MD5& md5);

// Hex digest of the text's bytes.
std::string MD5Hex(const std::string& text);
// MD5 of the text's Windows-1252 bytes, as hex digits.
wxString HashMD5(const wxString& text);

// SHA-1 of the bytes: form 2 gives the 20 digest bytes, form 16 the 40
// lower-case hex digits; any other form gives an empty string.
std::string HashSHA1(const std::string& bytes, int form);
inline std::string Sha1Text(const std::string& bytes, int form) { return HashSHA1(bytes, form); }

// What the tracking-service login sends for a password: "*" and the upper-case
// hex digits of the SHA-1 of the SHA-1 of the password's Windows-1252 bytes.
std::string PasswordLoginHash(const wxString& password);

// Combines every UTF-16 code unit of the text with the key's code unit at the
// same place (the key repeats) by exclusive or; the same call reverses it.
// Empty when the text or the key is empty or when a combined unit would be 0.
// The direction flag changes nothing.
wxString ScrambleText(const wxString& text, const wxString& key, bool scramble = true);

// The fixed key of the stored password (21 printable ASCII characters).
extern const wchar_t* const PasswordKey;
