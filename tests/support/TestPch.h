// Precompiled header of the test programs: what nearly every test includes.
#pragma once

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>
