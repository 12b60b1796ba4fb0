// Precompiled header of the window library: the wx headers every control uses.
#pragma once

#include <wx/wx.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/simplebook.h>
