// Zip archives: write an archive (open or create, add files, close) and
// unpack a whole archive into a folder. Paths are wide texts.
#pragma once

#include "bridge/BridgeApi.h"
#include <string>

namespace QuillavenBridge {

class QV_BRIDGE_API CKxZipper
{
public:
    // A zipper with no open archive.
    CKxZipper();
    // An archive still open is written and closed first.
    ~CKxZipper();
    CKxZipper(const CKxZipper&) = delete;
    CKxZipper& operator=(const CKxZipper&) = delete;

    // Opens the archive at the path for update, or starts a new one when the
    // file does not exist. Nothing is written to the path before CloseZip:
    // the archive is then written under a temporary name in the same folder
    // and renamed over the path. Throws std::runtime_error when the archive
    // cannot be opened or created (missing folder, no access, not a zip file).
    // False when an archive is already open (the call is refused).
    bool OpenZip(const std::wstring& path);

    // Adds the file as a new entry (Deflate) named by the file's name without
    // its folder, as the file is now: it is read and deflated here. An older entry of the same name is kept under a name that
    // carries its time stamp ("Flights_2024_03_07_18_05_09.mdb"), so that
    // every entry of the archive can be unpacked. Never throws; false when the
    // file is missing or unreadable or no archive is open.
    bool AddFileToZip(const std::wstring& file);
    // The deflate level of the files added: zlib's own default, the balance
    // a plain zip uses (the library's "default" would be its slowest level).
    static constexpr int kCompressionLevel = 6;

    // Writes the archive and closes it; afterwards no archive is open.
    // True when the archive was written (or nothing was open), false when
    // writing failed: the file at the path is then as it was before OpenZip.
    bool CloseZip();

    // Unpacks every entry of the archive below the folder, creating folders
    // as needed. False on any failure: a missing or damaged archive, an entry
    // whose file already exists, an entry that would lead outside the folder
    // (a ".." step, an absolute name, a symbolic link), no room, no access,
    // an entry that unpacks to more than its declared size (stopped before
    // anything past that size is written). Unsafe archives, and archives whose
    // declared sizes together do not fit the free space of the target, are
    // refused before anything is written. Every file is
    // written under a temporary name and renamed when complete, so no file is
    // ever left half-written; entries written before a failure stay.
    static bool UnZip(const std::wstring& archive, const std::wstring& folder);

private:
    struct Impl;
    Impl* m_impl;
};

} // namespace QuillavenBridge
