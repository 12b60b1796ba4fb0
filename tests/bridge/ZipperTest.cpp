// The zip writer and unpacker against real archives in a temporary folder;
// hostile archives are built here with libzip.
#include "bridge/KxZipper.h"
#include "bridge/BridgeText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using QuillavenBridge::CKxZipper;
namespace fs = std::filesystem;

namespace {

// Wide form of a UTF-8 path, as CKxZipper takes its names. One wchar_t per code point is enough
// because wchar_t has 32 bits on Linux; with 16 bits, characters above U+FFFF would be cut.
std::wstring W(const std::string& utf8)
{
    std::wstring out;
    for (char32_t c : QuillavenBridge::Text::Utf8ToUtf32(utf8))
        out += static_cast<wchar_t>(c);
    return out;
}

// Replaces any older content. The stream is closed on return, so the next reader of the path sees
// all the bytes.
void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every entry of an archive, name -> content, read with libzip.
std::string RunCommand(const std::string& command)
{
    std::string out;
    // The exit status is dropped and a command that cannot be started gives an empty string, so
    // callers compare the output. Error messages are part of it only if the command itself ends in
    // 2>&1.
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char chunk[4096];
        size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
            out.append(chunk, n);
        ::pclose(pipe);
    }
    return out;
}

// The names stand in archive order, repeats included; the maps are keyed by name and would keep
// only the last of two equal ones. Tests that count entries therefore use the names.
struct ArchiveContent
{
    std::vector<std::string> names;
    std::map<std::string, std::string> data;
    std::map<std::string, int> method;
    std::map<std::string, time_t> mtime;
};

// Reads every entry completely into memory. ZIP_CHECKCONS makes libzip compare the local headers
// with the central directory, so an archive that is merely readable is not enough to pass.
ArchiveContent ReadArchive(const std::string& path)
{
    ArchiveContent result;
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    EXPECT_NE(za, nullptr) << "not a valid zip file: " << path;
    // An ASSERT cannot be used in a function that returns a value, so the failed open is recorded
    // above and the function leaves here by hand.
    if (!za)
        return result;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
    {
        zip_stat_t st;
        zip_stat_index(za, i, 0, &st);
        std::string name = st.name;
        result.names.push_back(name);
        result.method[name] = st.comp_method;
        result.mtime[name] = st.mtime;
        std::string content(st.size, '\0');
        zip_file_t* f = zip_fopen_index(za, i, 0);
        EXPECT_EQ(zip_fread(f, content.data(), st.size), static_cast<zip_int64_t>(st.size));
        zip_fclose(f);
        result.data[name] = content;
    }
    // Closes without writing anything back, as the archive was opened for reading.
    zip_discard(za);
    return result;
}

// One entry to build. A name ending in "/" makes a folder and its content is ignored; for a
// symlink the content is the path the link points to.
struct Entry
{
    std::string name;
    std::string content;
    bool symlink = false;
};

// Builds an archive with exactly these entry names (libzip stores them as
// given, ".." and leading "/" included).
void BuildArchive(const std::string& path, const std::vector<Entry>& entries, int method = ZIP_CM_DEFLATE)
{
    int error = 0;
    // ZIP_TRUNCATE drops an archive already at this path, so a test may build another one under
    // the same name.
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    for (const Entry& e : entries)
    {
        zip_int64_t idx;
        if (!e.name.empty() && e.name.back() == '/')
        {
            idx = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        }
        else
        {
            // The 0 leaves the buffer with the caller: libzip neither copies nor frees it and
            // reads it only in zip_close(). The entries must therefore outlive that call, which
            // they do as a parameter held by reference.
            zip_source_t* src = zip_source_buffer(za, e.content.data(), e.content.size(), 0);
            idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
            zip_set_file_compression(za, idx, method, 0);
        }
        ASSERT_GE(idx, 0) << e.name;
        // Zip keeps the Unix file mode in the upper 16 bits of the external attributes; that mode
        // alone turns the entry into a symbolic link.
        if (e.symlink)
            zip_file_set_external_attributes(za, idx, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    ASSERT_EQ(zip_close(za), 0);
}

// Relative paths of all files and folders below a folder, sorted because the iterator gives no
// fixed order. A missing folder and an empty one both give an empty list, so a test that must tell
// them apart lists the parent. Links to folders are listed but not entered.
std::vector<std::string> ListTree(const std::string& folder)
{
    std::vector<std::string> out;
    if (!fs::exists(folder))
        return out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        out.push_back(fs::relative(e.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// The path holds an umlaut, so the wide names have to survive the way to the file system too. The
// listing at the end covers only the folder of the archive, where a leftover temporary file would
// show.
TEST(Zipper, NewArchiveAppearsOnlyWhenClosedAndHoldsDeflatedEntries)
{
    TempDir dir;
    fs::create_directory(dir.File("Flüge"));
    const std::string db = dir.File("Flüge/Flights.mdb");
    const std::string notes = dir.File("notes.txt");
    WriteFile(db, std::string(20000, 'x') + "end");
    WriteFile(notes, "some notes");
    const std::string zipPath = dir.File("Flüge/Backup.zip");

    CKxZipper zipper;
    ASSERT_TRUE(zipper.OpenZip(W(zipPath)));
    EXPECT_TRUE(zipper.AddFileToZip(W(db)));
    EXPECT_TRUE(zipper.AddFileToZip(W(notes)));
    EXPECT_FALSE(fs::exists(zipPath)) << "nothing is written before the archive is closed";
    EXPECT_TRUE(zipper.CloseZip());

    const ArchiveContent content = ReadArchive(zipPath);
    // Entries carry the bare file name, without the folder the file came from, and stand in the
    // order in which they were added.
    EXPECT_EQ(content.names, (std::vector<std::string>{"Flights.mdb", "notes.txt"}));
    EXPECT_EQ(content.data.at("Flights.mdb"), ReadFile(db));
    EXPECT_EQ(content.method.at("Flights.mdb"), ZIP_CM_DEFLATE);
    struct stat st;
    ASSERT_EQ(stat(db.c_str(), &st), 0);
    // Zip times have a two-second resolution.
    EXPECT_LE(std::abs(static_cast<long>(content.mtime.at("Flights.mdb") - st.st_mtime)), 2);
    EXPECT_EQ(ListTree(dir.File("Flüge")), (std::vector<std::string>{"Backup.zip", "Flights.mdb"}))
        << "no temporary file is left";
}

// A file of several megabytes is deflated in pieces side by side: the
// archive must still read as one valid entry holding the same bytes, for an
// independent reader (Python's zipfile, which checks the CRC) as for libzip.
// Sizes on, just below and just above the piece boundaries, and an empty file.
TEST(Zipper, LargeAndEmptyFilesComeBackByteForByte)
{
    TempDir dir;
    std::string big;
    // A fixed start value gives the same bytes in every run, so a failure can be repeated.
    unsigned seed = 12345;
    // Runs that repeat across the boundaries, mixed with bytes that do not.
    while (big.size() < (5u << 20) + 77)
    {
        // The multiplication wraps around, which is well defined for unsigned. Roughly every third
        // step adds a line of text that compresses well, the others a single byte from the middle
        // bits.
        seed = seed * 1103515245u + 12345u;
        if (seed % 3 == 0)
            big += "Flight D-EABC EDDF-EDDM " + std::to_string(seed % 1000) + "\n";
        else
            big += static_cast<char>(seed >> 16);
    }
    // Each file is the beginning of the same data: the whole of it (at least 5,242,957 bytes),
    // exactly 4 MiB, one byte less than 1 MiB, one byte more than 4 MiB, and nothing at all.
    const std::vector<std::pair<std::string, size_t>> files = {
        {"Big.mdb", big.size()}, {"Round.mdb", 4u << 20}, {"Under.mdb", (1u << 20) - 1},
        {"Over.mdb", (4u << 20) + 1}, {"Empty.mdb", 0}};
    CKxZipper zipper;
    const std::string zipPath = dir.File("Backup.zip");
    ASSERT_TRUE(zipper.OpenZip(W(zipPath)));
    for (const auto& [name, size] : files)
    {
        WriteFile(dir.File(name), big.substr(0, size));
        ASSERT_TRUE(zipper.AddFileToZip(W(dir.File(name)))) << name;
    }
    ASSERT_TRUE(zipper.CloseZip());
    const ArchiveContent content = ReadArchive(zipPath);
    for (const auto& [name, size] : files)
    {
        EXPECT_TRUE(content.data.at(name) == big.substr(0, size)) << name;
        EXPECT_EQ(content.method.at(name), ZIP_CM_DEFLATE) << name;
    }
    // testzip() returns None when every checksum is right, which is the first line expected below.
    // Then follows one line per entry with name, size and SHA-256.
    const std::string script = "import sys, zipfile, hashlib\n"
                               "z = zipfile.ZipFile(sys.argv[1])\n"
                               "print(z.testzip())\n"
                               "for i in z.infolist():\n"
                               "    print(i.filename, i.file_size, hashlib.sha256(z.read(i)).hexdigest())\n";
    WriteFile(dir.File("check.py"), script);
    std::string expected = "None\n";
    for (const auto& [name, size] : files)
    {
        const std::string part = big.substr(0, size);
        WriteFile(dir.File("part"), part);
        // Taking the first 64 characters leaves only the hash from sha256sum's output; the newline
        // that cut writes ends the line, as print does in the script.
        expected += name + " " + std::to_string(size) + " " + RunCommand("sha256sum '" + dir.File("part") + "' | cut -c1-64");
    }
    EXPECT_EQ(RunCommand("python3 '" + dir.File("check.py") + "' '" + zipPath + "' 2>&1"), expected);
}

TEST(Zipper, AddingTheSameNameAgainKeepsTheOlderEntryUnderAStampedName)
{
    TempDir dir;
    const std::string db = dir.File("Flights.mdb");
    const std::string zipPath = dir.File("Flights.zip");
    // A new zipper for each round, closed at its end, so that the next one finds the older entries
    // in the archive on disk and not in memory.
    for (const char* version : {"first", "second", "third"})
    {
        WriteFile(db, version);
        CKxZipper zipper;
        ASSERT_TRUE(zipper.OpenZip(W(zipPath)));
        ASSERT_TRUE(zipper.AddFileToZip(W(db)));
        ASSERT_TRUE(zipper.CloseZip());
    }
    const ArchiveContent content = ReadArchive(zipPath);
    // Three names also mean that the stamped ones do not collide, although the rounds follow each
    // other within moments.
    ASSERT_EQ(content.names.size(), 3u);
    EXPECT_EQ(content.data.at("Flights.mdb"), "third");
    std::vector<std::string> older;
    for (const auto& [name, data] : content.data)
        if (name != "Flights.mdb")
        {
            EXPECT_EQ(name.rfind("Flights_", 0), 0u) << name;
            EXPECT_EQ(name.substr(name.size() - 4), ".mdb") << name;
            older.push_back(data);
        }
    // Sorted by content: which of the two older entries has which stamped name is left open.
    std::sort(older.begin(), older.end());
    EXPECT_EQ(older, (std::vector<std::string>{"first", "second"}));

    // Every entry can be unpacked.
    EXPECT_TRUE(CKxZipper::UnZip(W(zipPath), W(dir.File("out"))));
    EXPECT_EQ(ListTree(dir.File("out")).size(), 3u);
}

// Walks one zipper through the calls it must turn down, in the states before, during and after an
// open archive. The valid file is added only after the failures, and the final listing shows that
// they left no entry behind and did not close the archive.
TEST(Zipper, FailedAddsAndCallsWithoutArchiveKeepTheArchiveUsable)
{
    TempDir dir;
    const std::string good = dir.File("good.txt");
    WriteFile(good, "good");
    const std::string zipPath = dir.File("a.zip");

    CKxZipper zipper;
    EXPECT_FALSE(zipper.AddFileToZip(W(good))) << "no archive open";
    EXPECT_TRUE(zipper.CloseZip()) << "nothing open: nothing happens";
    ASSERT_TRUE(zipper.OpenZip(W(zipPath)));
    // Refused by returning false, without an exception; a.zip stays the open archive and receives
    // good.txt below.
    EXPECT_FALSE(zipper.OpenZip(W(dir.File("b.zip")))) << "a second open is refused";
    EXPECT_FALSE(zipper.AddFileToZip(W(dir.File("missing.txt"))));
    EXPECT_FALSE(zipper.AddFileToZip(W(dir.Path()))) << "a folder is no file";
    EXPECT_TRUE(zipper.AddFileToZip(W(good)));
    EXPECT_TRUE(zipper.CloseZip());
    EXPECT_EQ(ReadArchive(zipPath).names, std::vector<std::string>{"good.txt"});
    EXPECT_FALSE(fs::exists(dir.File("b.zip")));
}

TEST(Zipper, DestroyedWhileOpenWritesACompleteArchive)
{
    TempDir dir;
    const std::string file = dir.File("data.bin");
    // The length is given because the text starts with a NUL, where a plain C string would end.
    WriteFile(file, std::string("\0\1\2\3", 4));
    const std::string zipPath = dir.File("a.zip");
    {
        // CloseZip() is left out on purpose: the archive is written when the zipper goes out of
        // scope at the end of this block.
        CKxZipper zipper;
        ASSERT_TRUE(zipper.OpenZip(W(zipPath)));
        ASSERT_TRUE(zipper.AddFileToZip(W(file)));
    }
    EXPECT_EQ(ReadArchive(zipPath).data.at("data.bin"), std::string("\0\1\2\3", 4));
}

// One zipper is used throughout, so the successful open further down also shows that an open that
// threw leaves it ready for the next. The unreadable file is compared afterwards because a failed
// open must not replace it with a new archive.
TEST(Zipper, OpenFailuresThrowAndAnExistingArchiveStaysUntilClosed)
{
    TempDir dir;
    CKxZipper zipper;
    EXPECT_THROW(zipper.OpenZip(W(dir.File("no-such-folder/a.zip"))), std::runtime_error);
    WriteFile(dir.File("junk.zip"), "this is not a zip archive at all, just text");
    EXPECT_THROW(zipper.OpenZip(W(dir.File("junk.zip"))), std::runtime_error);
    EXPECT_EQ(ReadFile(dir.File("junk.zip")), "this is not a zip archive at all, just text");

    const std::string zipPath = dir.File("old.zip");
    BuildArchive(zipPath, {{"old.txt", "old"}});
    const std::string before = ReadFile(zipPath);
    WriteFile(dir.File("new.txt"), "new");
    ASSERT_TRUE(zipper.OpenZip(W(zipPath)));
    ASSERT_TRUE(zipper.AddFileToZip(W(dir.File("new.txt"))));
    // The added file is still only held by the zipper here; the archive on disk changes no earlier
    // than CloseZip().
    EXPECT_EQ(ReadFile(zipPath), before);
    // The file is read when it is added: gone before the archive is
    // written, the archive still holds it as it was added.
    fs::remove(dir.File("new.txt"));
    EXPECT_TRUE(zipper.CloseZip());
    const ArchiveContent content = ReadArchive(zipPath);
    EXPECT_EQ(content.names, (std::vector<std::string>{"old.txt", "new.txt"}));
    EXPECT_EQ(content.data.at("new.txt"), "new");
    EXPECT_EQ(ListTree(dir.Path()), (std::vector<std::string>{"junk.zip", "old.zip"}));
}

TEST(Unzip, UnpacksFoldersIntoANewTargetFolder)
{
    TempDir dir;
    const std::string zipPath = dir.File("in.zip");
    // No entry exists for "sub" or "sub/deeper", so the folders have to be made from the file
    // names; "empty/" is a folder entry of its own, and the leading "./" must vanish from the
    // result.
    BuildArchive(zipPath, {{"readme.txt", "top"},
                           {"empty/", ""},
                           {"sub/deeper/data.bin", std::string(100000, '\7')},
                           {"sub/ä.txt", "umlaut"},
                           {"./dot.txt", "dot"}});
    // Neither "new" nor "target" exists yet, so both levels have to be made.
    const std::string target = dir.File("new/target");
    ASSERT_TRUE(CKxZipper::UnZip(W(zipPath), W(target)));
    EXPECT_EQ(ListTree(target), (std::vector<std::string>{"dot.txt", "empty", "readme.txt", "sub", "sub/deeper",
                                                          "sub/deeper/data.bin", "sub/ä.txt"}));
    EXPECT_EQ(ReadFile(target + "/sub/deeper/data.bin"), std::string(100000, '\7'));
    EXPECT_EQ(ReadFile(target + "/sub/ä.txt"), "umlaut");
}

TEST(Unzip, AnExistingFileFailsTheUnpackAndEarlierEntriesStay)
{
    TempDir dir;
    const std::string zipPath = dir.File("in.zip");
    // The order matters: a.txt is unpacked before the clash at b.txt, and c.txt, which comes after
    // it, must not appear.
    BuildArchive(zipPath, {{"a.txt", "a"}, {"b.txt", "from archive"}, {"c.txt", "c"}});
    const std::string target = dir.File("t");
    fs::create_directory(target);
    WriteFile(target + "/b.txt", "mine");
    EXPECT_FALSE(CKxZipper::UnZip(W(zipPath), W(target)));
    EXPECT_EQ(ReadFile(target + "/a.txt"), "a");
    EXPECT_EQ(ReadFile(target + "/b.txt"), "mine");
    EXPECT_EQ(ListTree(target), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST(Unzip, HostileEntriesAreRefusedBeforeAnythingIsWritten)
{
    // Three ways out of the target folder: parent steps, absolute paths and links.
    // "sub/../../evil.txt" goes down one level and up two, so looking at the start of a name is
    // not enough. The backslash forms must be refused as well, although Linux would take them as
    // plain file names.
    const std::vector<Entry> hostile = {
        {"../evil.txt", "x"},         {"/tmp/qv-absolute-evil.txt", "x"}, {"sub/../../evil.txt", "x"},
        {"..\\evil.txt", "x"},        {"sub\\..\\..\\evil.txt", "x"},     {"\\evil.txt", "x"},
        {"link", "../outside", true}, {"sub/link", "/etc/passwd", true},
    };
    for (const Entry& bad : hostile)
    {
        TempDir dir;
        const std::string zipPath = dir.File("in.zip");
        // The harmless entry comes first: an unpacker that checked each entry only when its turn
        // came would already have written good.txt.
        BuildArchive(zipPath, {{"good.txt", "good"}, bad});
        // Two levels deep, so that a file escaping by one step would land in "a", still inside the
        // temporary folder, and show up in the listing.
        const std::string target = dir.File("a/b");
        EXPECT_FALSE(CKxZipper::UnZip(W(zipPath), W(target))) << bad.name;
        EXPECT_EQ(ListTree(dir.Path()), std::vector<std::string>{"in.zip"})
            << "not even the folder is made: " << bad.name;
        // An absolute name would land outside the temporary folder, where the listing cannot see
        // it.
        EXPECT_FALSE(fs::exists("/tmp/qv-absolute-evil.txt"));
    }
}

TEST(Unzip, ALinkPlantedInTheTargetFolderIsNotFollowed)
{
    TempDir dir;
    fs::create_directory(dir.File("outside"));
    fs::create_directory(dir.File("target"));
    // With this link followed, sub/x.txt would be written as outside/x.txt.
    fs::create_directory_symlink(dir.File("outside"), dir.File("target/sub"));
    // The link points to a file that does not exist, so opening it for writing would create that
    // file in "outside".
    fs::create_symlink(dir.File("outside/file.txt"), dir.File("target/file.txt"));
    const std::string zipPath = dir.File("in.zip");

    BuildArchive(zipPath, {{"sub/x.txt", "x"}});
    EXPECT_FALSE(CKxZipper::UnZip(W(zipPath), W(dir.File("target"))));
    BuildArchive(zipPath, {{"file.txt", "x"}});
    EXPECT_FALSE(CKxZipper::UnZip(W(zipPath), W(dir.File("target"))));
    EXPECT_TRUE(ListTree(dir.File("outside")).empty());
}

TEST(Unzip, DamagedOrMissingArchivesFailWithoutHalfWrittenFiles)
{
    TempDir dir;
    const std::string target = dir.File("t");
    EXPECT_FALSE(CKxZipper::UnZip(W(dir.File("missing.zip")), W(target)));
    // Starts with the signature of a local header but has no central directory, so it cannot be
    // opened as an archive.
    WriteFile(dir.File("junk.zip"), "PK\3\4 but nothing more");
    EXPECT_FALSE(CKxZipper::UnZip(W(dir.File("junk.zip")), W(target)));

    // A stored entry with one byte changed: its checksum no longer matches.
    const std::string zipPath = dir.File("bad.zip");
    // Stored, not deflated, the payload stands in the archive unchanged and can be found by a
    // plain search. Changing one byte in its middle then leaves the structure intact and spoils
    // only the checksum.
    const std::string payload(5000, 'Q');
    BuildArchive(zipPath, {{"ok.txt", "fine"}, {"broken.txt", payload}}, ZIP_CM_STORE);
    std::string bytes = ReadFile(zipPath);
    const size_t at = bytes.find(payload);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 2500] = 'R';
    WriteFile(zipPath, bytes);
    EXPECT_FALSE(CKxZipper::UnZip(W(zipPath), W(target)));
    // As with a name clash, the entries before the damaged one stay.
    EXPECT_EQ(ListTree(target), std::vector<std::string>{"ok.txt"}) << "no part of broken.txt, no temporary file";
}

namespace {

// Bytes this process has handed to write() so far.
long long WrittenBytes()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    // Each line is a name and a number. The result is -1 if the file cannot be read or has no such
    // line, which the caller checks before it counts.
    while (io >> key >> value)
        if (key == "wchar:")
            return value;
    return -1;
}

// Sets the unpacked size that the local header and the central directory
// declare for every entry of an archive libzip wrote (no data descriptors,
// no zip64).
void DeclareSize(const std::string& path, uint32_t size)
{
    // Only the declared sizes change, not the data, so header and content contradict each other.
    // The signatures are searched for in the whole file, so the entries' content must not contain
    // them.
    std::string bytes = ReadFile(path);
    // Writes four bytes, lowest first, as zip stores its numbers: 1000 is 0x3E8 and becomes E8 03
    // 00 00.
    auto put = [&](size_t at) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    // The unpacked size lies 22 bytes into a local header and 24 bytes into a central directory
    // record. Both must be set alike, or the archive would already be refused for the
    // contradiction between them.
    for (size_t at = bytes.find("PK\3\4"); at != std::string::npos; at = bytes.find("PK\3\4", at + 4))
        put(at + 22);
    for (size_t at = bytes.find("PK\1\2"); at != std::string::npos; at = bytes.find("PK\1\2", at + 4))
        put(at + 24);
    WriteFile(path, bytes);
}

} // namespace

// A crafted archive: an entry that declares 1,000 bytes but inflates to
// 32 MiB stops as soon as it passes the declared size, and leaves nothing.
TEST(Unzip, AnEntryLargerThanDeclaredStopsAtItsDeclaredSize)
{
    TempDir dir;
    const std::string zipPath = dir.File("bomb.zip");
    BuildArchive(zipPath, {{"bomb.bin", std::string(32 << 20, '\0')}});
    DeclareSize(zipPath, 1000);
    // Makes sure that the zeros were really compressed, so that the small file stands for much
    // more data than it holds.
    ASSERT_LT(fs::file_size(zipPath), 1u << 20);

    const std::string target = dir.File("t");
    const long long before = WrittenBytes();
    ASSERT_GE(before, 0) << "/proc/self/io cannot be read: the bytes written cannot be counted";
    EXPECT_FALSE(CKxZipper::UnZip(W(zipPath), W(target)));
    // The limit of 1 MiB lies far above the 1,000 declared bytes and far below the 32 MiB of the
    // full content, so small writes from elsewhere in the process do no harm.
    EXPECT_LT(WrittenBytes() - before, 1 << 20) << "written past the declared size";
    EXPECT_TRUE(ListTree(target).empty()) << "no part of bomb.bin, no temporary file";
}

// Entries declaring almost 4 GiB each, a thousand of them: more than any free
// space, so the archive is refused before the target folder is even made.
TEST(Unzip, AnArchiveThatDoesNotFitTheFreeSpaceIsRefused)
{
    TempDir dir;
    const std::string zipPath = dir.File("huge.zip");
    std::vector<Entry> entries;
    for (int i = 0; i < 1000; ++i)
        entries.push_back({"file" + std::to_string(i) + ".bin", "x"});
    // Each entry really holds one byte, so the archive stays small while it declares about 4.3 TB
    // in total. A sum kept in 32 bits would overflow at the second entry.
    BuildArchive(zipPath, entries, ZIP_CM_STORE);
    // Just below 0xFFFFFFFF, which in a zip header means that the real size is in a zip64 field.
    DeclareSize(zipPath, 0xFFFFFFF0u);

    EXPECT_FALSE(CKxZipper::UnZip(W(zipPath), W(dir.File("t"))));
    EXPECT_EQ(ListTree(dir.Path()), std::vector<std::string>{"huge.zip"});
}
