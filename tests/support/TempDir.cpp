/*
 * Gives a test its own folder and captures its message boxes, each undone on destruction.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

TempDir::TempDir()
{
    std::string base = std::filesystem::temp_directory_path().string() + "/qvtest-XXXXXX";
    if (!mkdtemp(base.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = base;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Without owner permissions, a folder the test had write-protected could not be emptied.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

MessageBoxRecorder::MessageBoxRecorder(int a) : answer(a)
{
    KxSetMessageBoxHandler([this](const wxString& text, const wxString&, long style, unsigned) {
        texts.push_back(text);
        styles.push_back(style);
        return answer;
    });
}

// The handler captured this object's address, so it must not outlive it.
MessageBoxRecorder::~MessageBoxRecorder() { KxSetMessageBoxHandler({}); }
