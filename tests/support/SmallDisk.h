// A real full disk for tests: a small file system of its own (tmpfs) seen
// only by a child process, in a mount namespace of its own (with a user
// namespace of its own where the test does not run as the administrator).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Runs work in a child process that sees an empty file system of the given
// size at folder (which must exist). Answers work's result, or a text
// starting with "no small disk" when none could be made.
std::string OnSmallDisk(const std::string& folder, size_t bytes, const std::function<std::string()>& work);

// Fills the file system holding folder until a write fails for want of
// space; true when it is full.
bool FillDisk(const std::string& folder);
