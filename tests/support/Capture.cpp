/*
 * Runs shell commands for their output and turns an xwd window dump into pixels in which controls
 * can be found. ReadXwd makes the Picture that the two finders scan: one returns x positions of
 * tool buttons, the other y positions of fields. Both rely on fixed rows or columns, so a changed
 * window layout can make them miss.
 */
#include "support/Capture.h"

#include <cstdio>
#include <fstream>

// The exit status is dropped: a command that cannot be started and one that prints nothing both
// give an empty string.
std::string Capture(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

std::string RunPythonReader(const std::string& folder, const std::string& script, const std::string& file)
{
    // The temporary stream closes here, so the script is complete before Python opens it. Error
    // output joins the result, which lets a traceback show up in a failing test.
    std::ofstream(folder + "/read.py") << script;
    return Capture("/usr/bin/python3 '" + folder + "/read.py' '" + file + "' 2>&1");
}

namespace {
// Going through unsigned char keeps bytes above 127 from being sign-extended. The caller makes
// sure that four bytes exist at the offset.
unsigned BigEndian(const std::string& data, size_t at)
{
    return (static_cast<unsigned char>(data[at]) << 24) | (static_cast<unsigned char>(data[at + 1]) << 16) |
           (static_cast<unsigned char>(data[at + 2]) << 8) | static_cast<unsigned char>(data[at + 3]);
}
} // namespace

Picture ReadXwd(const std::string& data)
{
    Picture picture;
    if (data.size() < 100)
        return picture;
    const unsigned headerSize = BigEndian(data, 0);
    picture.width = static_cast<int>(BigEndian(data, 16));
    picture.height = static_cast<int>(BigEndian(data, 20));
    const unsigned byteOrder = BigEndian(data, 28);
    const unsigned bitsPerPixel = BigEndian(data, 44);
    const unsigned bytesPerLine = BigEndian(data, 48);
    const unsigned colours = BigEndian(data, 76);
    const size_t start = headerSize + colours * 12u;
    // True colour: 4 bytes a pixel, or 3 where xwd puts windows of several
    // visuals together (its lines keep the 4-byte length).
    const unsigned stride = bitsPerPixel == 32 ? 4 : bitsPerPixel == 24 ? 3 : 0;
    if (stride == 0 || data.size() < start + static_cast<size_t>(bytesPerLine) * picture.height)
        return Picture();
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            // Rows are bytesPerLine apart, which may be more than width times stride.
            const size_t at = start + static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * stride;
            const auto b = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(data[at + i])); };
            const size_t last = stride - 1;
            // Either order gives the same 24-bit value: 33 22 11 with the low byte first and 00 11
            // 22 33 with the high byte first both become 0x112233.
            picture.pixels[static_cast<size_t>(y) * picture.width + x] =
                byteOrder == 0 ? b(0) | b(1) << 8 | b(2) << 16 : b(last) | b(last - 1) << 8 | b(last - 2) << 16;
        }
    return picture;
}

// A column is marked if it differs from column 1 in any of rows 33 to 44. Marks at most 6 apart
// join into one run, and runs spanning less than 12 are dropped. Marks at 10 to 18 and 22 to 30
// give one button, centred at 20.
std::vector<int> ToolButtonCentres(const Picture& shot)
{
    std::vector<int> centres;
    if (shot.width == 0 || shot.height < 50)
        return centres;
    std::vector<bool> marked(static_cast<size_t>(shot.width), false);
    for (int y = 33; y <= 44; ++y)
        for (int x = 2; x < shot.width; ++x)
            if (shot.At(x, y) != shot.At(1, y))
                marked[static_cast<size_t>(x)] = true;
    int runStart = -1, runEnd = -1;
    // The extra step at x == width closes a run that reaches the right edge.
    for (int x = 2; x <= shot.width; ++x)
    {
        if (x < shot.width && !marked[static_cast<size_t>(x)])
            continue;
        if (runStart >= 0 && (x == shot.width || x - runEnd > 6))
        {
            if (runEnd - runStart >= 12)
                centres.push_back((runStart + runEnd) / 2);
            runStart = -1;
        }
        if (x == shot.width)
            break;
        if (runStart < 0)
            runStart = x;
        runEnd = x;
    }
    return centres;
}

// Looks down column 300 for white runs of 18 to 34 rows. White rows 100 to 119 end at y = 120 with
// run = 20, giving 110. A run that reaches the bottom edge is not counted.
std::vector<int> EditorFieldCentres(const Picture& shot)
{
    std::vector<int> fields;
    for (int y = 60, run = 0; shot.width > 400 && y < shot.height; ++y)
    {
        if (shot.At(300, y) == 0xFFFFFF)
            ++run;
        else if (run >= 18 && run <= 34)
            fields.push_back(y - run / 2);
        if (shot.At(300, y) != 0xFFFFFF)
            run = 0;
    }
    return fields;
}
