// A real full disk for tests: a small file system of its own (tmpfs) seen
// only by a child process, in a mount namespace of its own (with a user
// namespace of its own where the test does not run as the administrator).
// Where the machine grants no namespace (an unprivileged container, a
// chroot), the disk breaks by the fault library preloaded into the test
// (tests/support/faults/Faults.c), which needs no privilege.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Runs work in a child process that sees an empty file system of the given
// size at folder (which must exist). Answers work's result (naming folder
// as OnBrokenDisk's does), or a text starting with "no small disk" when none
// could be made. A child that ends otherwise than by itself (a crash, an
// abort) fails the test. The child shares the test program's connection to
// the display: a child that talks to the display (shows a window) leaves
// that connection out of step with the server, and a later child of the
// same test program ends at its first event, so work that may show a window
// does all of it in one call.
std::string OnSmallDisk(const std::string& folder, size_t bytes, const std::function<std::string()>& work);

// Fills the file system holding folder until a write fails for want of
// space; true when it is full.
bool FillDisk(const std::string& folder);

enum class DiskFault
{
    Full,          // writes fail with ENOSPC
    WriteProtected // changes fail with EROFS
};

// Runs work on a disk at folder (which must exist) that breaks when work
// calls breakDisk (true when it broke), once the files it needs are in
// place; answers work's result, or a text starting with "no broken disk".
// Where the machine grants namespaces, folder is a small file system of its
// own (bytes large) in a child process, filled up or made read-only, and its
// result is answered. In every run the running test also runs again in a
// program of its own with the fault library preloaded, where the disk breaks
// by the library and the test's checks run too; where no namespace is
// granted, or with QV_FAULT_WITHOUT_NAMESPACES=1 in the environment, that
// run's work's result is answered. A result that comes from a run in a
// program of its own (whose test made a temporary folder of its own) names
// folder where it named that run's folder, so a message naming a file on
// the broken disk reads the same on every road.
std::string OnBrokenDisk(const std::string& folder, size_t bytes, DiskFault fault,
                         const std::function<std::string(const std::function<bool()>& breakDisk)>& work);

// Inside OnBrokenDisk's work: the broken disk at folder gets its room or its
// writing back (true when it did).
bool MendDisk(const std::string& folder, DiskFault fault);

// Runs the running test again in a program of its own with the fault
// library preloaded (its faults off until the test turns them on through
// the environment, see Faults.c). Answers true in the outer run, after the
// inner run's result is checked (the caller then returns); false in the
// inner run, which does the work.
bool RanWithFaultLibrary();

// The environment words that start a program with the fault library
// preloaded and the given faults on ("QV_FAULT_NO_NETWORK=1", ...).
std::string FaultLibraryEnv(const std::string& faults);
