// Saves what the X display shows as a PNG file: the README's run command
// uses it to show a newcomer the program started under a virtual display.

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>

#include <cstdio>

class ScreenshotApp : public wxApp
{
public:
    bool OnInit() override
    {
        if (argc != 2) {
            std::fprintf(stderr, "usage: drav_screenshot FILE.png\n");
            m_status = 2;
            return true;
        }
        wxInitAllImageHandlers();
        wxScreenDC screen;
        const wxSize size = screen.GetSize();
        wxBitmap shot(size.x, size.y, 24);
        {
            wxMemoryDC memory(shot);
            memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        }
        m_status = shot.SaveFile(argv[1], wxBITMAP_TYPE_PNG) ? 0 : 1;
        return true;
    }
    // No event loop: the picture is taken, the status is the exit code.
    int OnRun() override { return m_status; }

private:
    int m_status = 1;
};

wxIMPLEMENT_APP(ScreenshotApp);
