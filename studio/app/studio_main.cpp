// The studio program: the application object (app.h) does all the work.

#include "afx.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return AfxWinMain(instance); }
