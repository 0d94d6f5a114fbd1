#pragma once
// The one place the program's accessible interfaces are installed.

// Gives the window, its fields and the chart the interfaces assistive tools read them through.
// Called once the application object exists and before the window is made: by the program's
// entry point, and by every test that reads what a screen reader reads.
void InstallAccessibility();
