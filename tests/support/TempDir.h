// A private temporary folder for one test, removed with everything in it.
#pragma once

#include <string>

class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // The path of a file inside the folder.
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Records message boxes instead of showing them, and answers a fixed button.
#include "platform/Seams.h"
#include <vector>

class MessageBoxRecorder
{
public:
    explicit MessageBoxRecorder(int answer = IDOK);
    ~MessageBoxRecorder();
    std::vector<wxString> texts;
    std::vector<long> styles;
    int answer;
};
