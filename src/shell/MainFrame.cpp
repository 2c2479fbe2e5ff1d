#include "shell/MainFrame.h"

namespace {
IMainFrame* g_frame = nullptr;
}

IMainFrame* mainFrame()
{
    return g_frame;
}

void setMainFrame(IMainFrame* frame)
{
    g_frame = frame;
}
