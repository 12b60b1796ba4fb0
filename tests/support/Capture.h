#pragma once

#include <string>
#include <vector>

// What a command run by the shell writes to its standard output (empty when
// it cannot be started). The tests read files back with outside programs
// (pdftotext, sqlite3, xdotool) through it.
std::string Capture(const std::string& command);

// What a Python script prints about a file, with its errors. The script is
// written into the folder and run by the system interpreter, where Debian's
// packages install the independent readers (openpyxl, odfpy).
std::string RunPythonReader(const std::string& folder, const std::string& script, const std::string& file);

// A picture of a window as xwd writes it (Z-pixmap, true colour): width,
// height and 0xRRGGBB pixels; empty for other output.
struct Picture
{
    int width = 0, height = 0;
    std::vector<unsigned> pixels;
    // A place outside the picture (a window shot while it was unmapped or
    // being resized is empty or small) answers a value no colour has.
    static constexpr unsigned Outside = 0x1000000;
    unsigned At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height ||
            static_cast<size_t>(y) * width + x >= pixels.size())
            return Outside;
        return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
    }
};
Picture ReadXwd(const std::string& data);

// The centres of a command bar's buttons from left to right in a picture of
// its window: the runs of their captions (the band below the 24-pixel
// pictures) where they differ from the bar's background, whose colour
// changes only from row to row. Separators are thin lines.
std::vector<int> ToolButtonCentres(const Picture& shot);

// The vertical centres of the flight editor's wide fields, top down, in a
// picture of its window: the runs of white (a field's inside, 18 to 34 rows,
// not a white page) down the column at x 300 below the header.
std::vector<int> EditorFieldCentres(const Picture& shot);
