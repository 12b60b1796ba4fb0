// The start-up picture: a borderless window centred on the screen. It lives
// on the user-interface thread (GTK has only one), which the start's work
// keeps busy: the picture is also the window's background in the X server,
// which paints it by itself from the moment the window is mapped. Clicks and
// Alt+F4 do nothing; only CloseSplash closes it.
#pragma once

#include <wx/bitmap.h>
#include <wx/frame.h>

#include <functional>

class CKxGdiPlusBitmapResource;

// Created hidden, so that the picture can become the window's background in
// the server before the window is first mapped; Show maps it.
class CKxSplash : public wxFrame
{
public:
    CKxSplash(const wxBitmap& picture);
    ~CKxSplash() override;
    // The window that draws the picture and takes its clicks and keys.
    wxWindow* GetSplashWindow() const { return m_window; }
    void SetClosing() { m_closing = true; }
    bool IsClosing() const { return m_closing; }

private:
    void OnClose(wxCloseEvent& event);
    wxBitmap m_picture;
    wxWindow* m_window = nullptr;
    bool m_closing = false;
};

// Owns the splash window. Created "suspended": the picture is set first,
// Resume shows it, CloseSplash closes it and deletes the object.
class CKxSplashThread
{
public:
    CKxSplashThread();
    ~CKxSplashThread();

    // The picture of this id among the program's pictures.
    bool SetPictureResource(int id);
    bool SetPictureFile(const wxString& path);
    // Shows the window (the thread's InitInstance); false when there is no
    // picture to show.
    bool Resume();
    // Lets the window repaint while the start-up is busy, and keeps it in
    // front (KeepInFront).
    void KeepPainted();
    // A window manager keeps the picture above the others. Without one the
    // server puts each window mapped later (the main window) over it: the
    // picture is raised again, and the window given (the main window,
    // mapped beneath it) gets the keys, which nobody else hands out there.
    // What the pilot types or clicks in that window meanwhile waits in the
    // queue until the start has ended, as under a window manager.
    void KeepInFront(wxWindow* keysTo = nullptr);
    CKxSplash* GetSplash() const { return m_splash; }
    // Closes the window and deletes this object; the caller forgets it.
    void CloseSplash();
    // The splash being shown, or none.
    static CKxSplashThread* GetActive();
    // Closes the splash being shown; nothing when none is (a message box
    // calls it first, so that no question hides behind the picture). With a
    // closer set, the closer closes it.
    static void CloseActive();
    // What closes the picture while the start runs: it has the main window
    // on the screen and drawn beneath the picture first, so that a box shown
    // in the middle of the start comes at its place over a drawn window, as
    // the start's own questions do. Empty: the picture is closed at once.
    static void SetCloser(std::function<void()> closer);

private:
    wxBitmap m_picture;
    CKxSplash* m_splash = nullptr;
};

// The picture the start-up shows: the configured file when it is set and
// exists (and can be read), else the built-in one of the program language
// (244 English, 199 German). Answers the file path, or empty and the id.
wxString KxChooseSplashPicture(const wxString& configured, bool english, int& resourceId);
